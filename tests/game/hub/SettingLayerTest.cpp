/*
 * Works the settings pop-up by touch and by back key, and compares the stored settings, the
 * widgets and the recorded audio calls after each action. SetUp shows a new pop-up over an empty
 * scene. It ignores input while it is appearing, so most cases call ready() before they touch it.
 * The switches and the volume sliders act on separate settings: a switch silences its channel but
 * leaves the volume as it is. The footer's left button and the back key share a two-stage way out,
 * from the credits to the settings and from there off the scene.
 */
#include "Layer/SettingLayer.h"

#include <functional>

#include "Common/DataManager.h"
#include "Dialog/CommonDialog.h"
#include "Layer/FooterMenuLayer.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/Slider.h"
#include "tests/game/hub/HubFixture.h"

using namespace engine;
using common::DataManager;

class SettingLayerTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        scene = run(Scene::create());
        layer = SettingLayerCreator::createLayer();
        // A fatal failure in SetUp keeps the test body from running, so the cases can use the
        // footer and the four buttons without checking them again.
        ASSERT_TRUE(layer);
        layer->showPriority();
        ASSERT_TRUE(layer->footer);
        ASSERT_TRUE(layer->btnBgm && layer->btnSe && layer->btnReview && layer->btnCredit);
    }
    // Waits out the appearance: 25 frames are about 0.42 s, whereas after 12 frames the pop-up
    // still ignores presses. The layer must already be on the scene.
    void ready() {
        frames(25);
        ASSERT_TRUE(layer->isReady());
    }
    // Compares the button's picture with the cached frame by identity. A name missing from the
    // cache gives false, so it cannot match a button that has no picture.
    static bool shows(ControlButton* b, const char* frameName) {
        SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
        return frame && b->getBackgroundSpriteForState(Control::State::Normal)->getSpriteFrame() == frame;
    }
    Scene* scene = nullptr;
    // Shared ownership lets a case ask for getParent() after the pop-up has closed and left the
    // scene.
    RefPtr<SettingLayer> layer;
};

TEST_F(SettingLayerTest, PressesBeforeTheLayerIsReadyDoNothing) {
    frames(12);  // 0.2 s
    audio->clear();
    tap(layer->btnBgm);
    tap(layer->btnSe);
    tap(layer->btnCredit);
    // One check for each of the three taps: music and effects are still on, and the credits page
    // has not replaced the settings.
    EXPECT_TRUE(DataManager::getInstance().isBgmEnable());
    EXPECT_TRUE(DataManager::getInstance().isSeEnable());
    EXPECT_TRUE(layer->settings->isVisible());
    EXPECT_TRUE(effects().empty());
    ready();
    // The same tap now works, which shows that it was the timing and not a missed button that
    // stopped it before.
    tap(layer->btnBgm);
    EXPECT_FALSE(DataManager::getInstance().isBgmEnable());
}

TEST_F(SettingLayerTest, EffectsSwitchClicksOnlyWhenSwitchedOn) {
    ready();
    EXPECT_TRUE(shows(layer->btnSe, "on_button.png"));
    audio->clear();
    tap(layer->btnSe);
    EXPECT_FALSE(DataManager::getInstance().isSeEnable());
    EXPECT_TRUE(shows(layer->btnSe, "off_button.png"));
    // Switching off is silent because the effects are already disabled when the click would sound.
    EXPECT_TRUE(effects().empty());
    tap(layer->btnSe);
    EXPECT_TRUE(DataManager::getInstance().isSeEnable());
    EXPECT_TRUE(shows(layer->btnSe, "on_button.png"));
    // The recording was not cleared between the taps, so this single click is the total for off
    // and on together.
    EXPECT_EQ(effects(), std::vector<std::string>{"button"});
}

TEST_F(SettingLayerTest, MusicSwitchStopsAndThenPlaysTheMenuTrack) {
    // Starts a different track from the menu's, so the case can tell a fresh start of the menu
    // music from a resumed old track.
    common::Sounds::playBgm("job_conveni", common::Sounds::Repeat::Loop);
    ready();
    tap(layer->btnBgm);
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_TRUE(shows(layer->btnBgm, "off_button.png"));
    // While the music is off, the stored path holds the word "stop" instead of a track.
    EXPECT_EQ(DataManager::getInstance().getPlayingBgmPath().asString(), "stop");
    tap(layer->btnBgm);
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_EQ(audio->musicPath(), common::Sounds::getBgmPath("menu"));
    EXPECT_TRUE(shows(layer->btnBgm, "on_button.png"));
}

TEST_F(SettingLayerTest, CreditsPageAndTheFooterBack) {
    ready();
    // Listens for the notification of a screen's own footer. The pop-up's footer looks the same
    // but must handle its presses itself.
    hubtest::PostCounter screenBack("footer_button_left");
    tap(layer->btnCredit);
    EXPECT_FALSE(layer->settings->isVisible());
    EXPECT_TRUE(layer->credits->isVisible());
    EXPECT_EQ(layer->labelHeader->getString(), "制作名单");
    EXPECT_FALSE(layer->footer->buttonRight->isVisible());
    EXPECT_EQ(layer->footer->leftCaption->getString(), "返回");

    // The first press only changes the page, so the pop-up keeps its parent and the header returns
    // to the settings title.
    tap(layer->footer->buttonLeft);
    EXPECT_NE(layer->getParent(), nullptr);
    EXPECT_TRUE(layer->settings->isVisible());
    EXPECT_FALSE(layer->credits->isVisible());
    EXPECT_EQ(layer->labelHeader->getString(), "设置");

    // From the settings page the same button takes the pop-up off the scene.
    tap(layer->footer->buttonLeft);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(screenBack.count, 0);  // the screen's own footer never heard it
}

TEST_F(SettingLayerTest, ReviewOpensAboveAndBlocksTheSwitches) {
    ready();
    tap(layer->btnReview);
    RefPtr<CommonDialog> review;  // kept: the dialog is freed when it closes
    // The dialog is added to the scene beside the settings, not inside them.
    for (auto& child : scene->getChildren())
        if (auto* d = dynamic_cast<CommonDialog*>(child.get())) review = RefPtr<CommonDialog>(d);
    ASSERT_TRUE(review);
    // Which of the two kinds appears is not settled by this case, so either will do.
    EXPECT_TRUE(review->kind == CommonDialog::KindReview || review->kind == CommonDialog::KindReviewGrant);
    frames(20);
    tap(layer->btnBgm);  // covered by the review dialog
    EXPECT_TRUE(DataManager::getInstance().isBgmEnable());
    tap(review->btnNo);
    EXPECT_EQ(review->getParent(), nullptr);
    // The tap that the dialog caught earlier now reaches the switch, so it was the cover that
    // blocked it.
    tap(layer->btnBgm);
    EXPECT_FALSE(DataManager::getInstance().isBgmEnable());
}

namespace {
// A finger pressed on the slider's thumb, dragged to where `value` lies and lifted.
void slide(Slider* slider, float value) {
    auto& events = Director::getInstance().getEventDispatcher();
    // The drag starts where the thumb stands now, so both points are worked out before the first
    // event can move it.
    Vec2 from = slider->worldPointForValue(slider->getValue()), to = slider->worldPointForValue(value);
    events.touchBegan(0, from);
    // The stop halfway makes this a drag of two moves, so code that reacts to each change runs
    // more than once.
    events.touchMoved(0, (from + to) * 0.5f);
    events.touchMoved(0, to);
    events.touchEnded(0, to);
}
}  // namespace

TEST_F(SettingLayerTest, SlidersShowTheStoredSettingsAndStoreEveryChangeAtOnce) {
    auto& data = DataManager::getInstance();
    // Stored before the pop-up is created, since the one from SetUp was built with the earlier
    // values.
    data.setBgmVolume(30);
    data.setTextSpeed(3);
    layer = SettingLayerCreator::createLayer();  // a fresh pop-up reads them
    layer->showPriority();
    ready();
    ASSERT_TRUE(layer->sliderMusic && layer->sliderEffects && layer->sliderTextSpeed && layer->sliderAutoSpeed);
    EXPECT_EQ(layer->sliderMusic->getValue(), 30);
    EXPECT_EQ(layer->labelMusicValue->getString(), "30%");
    // Not stored by this case, so the slider shows the full volume it starts with.
    EXPECT_EQ(layer->sliderEffects->getValue(), 100);
    EXPECT_EQ(layer->sliderTextSpeed->getValue(), 3);
    EXPECT_EQ(layer->labelTextSpeedValue->getString(), "瞬间");
    EXPECT_EQ(layer->sliderAutoSpeed->getValue(), DataManager::NormalAutoSpeed);
    EXPECT_EQ(layer->labelAutoSpeedValue->getString(), "普通");

    struct Case {
        Slider* slider;
        float value;
        // A function and not a number, because the setting has to be read again after the slide.
        std::function<int()> stored;
        Label* caption;
        const char* shown;
    };
    // The values differ from the ones shown above, so a slider that stores nothing fails. Two of
    // them go down to 0, the lower end.
    const Case cases[] = {
        {layer->sliderMusic, 65, [&] { return data.getBgmVolume(); }, layer->labelMusicValue, "65%"},
        {layer->sliderEffects, 0, [&] { return data.getSeVolume(); }, layer->labelEffectsValue, "0%"},
        {layer->sliderTextSpeed, 0, [&] { return data.getTextSpeed(); }, layer->labelTextSpeedValue, "慢"},
        {layer->sliderAutoSpeed, 4, [&] { return data.getAutoSpeed(); }, layer->labelAutoSpeedValue, "很快"},
    };
    for (const Case& c : cases) {
        slide(c.slider, c.value);
        // Read straight after the lift, with no frame in between. The values are whole numbers, so
        // the cast loses nothing.
        EXPECT_EQ(c.stored(), static_cast<int>(c.value)) << c.shown;
        EXPECT_EQ(c.caption->getString(), c.shown);
    }
    // The audio engine takes fractions of one: 65 becomes 0.65 and 0 stays 0.
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.65f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.0f);
}

// The volume is heard at once: the music plays on at the new level, and the effects slider
// clicks at its new level when the finger lifts. The switches stay mutes over the volumes.
TEST_F(SettingLayerTest, VolumesAreHeardAtOnceAndTheSwitchesStayMutes) {
    common::Sounds::playBgm("menu", common::Sounds::Repeat::Loop);
    ready();
    audio->clear();
    slide(layer->sliderEffects, 40);
    // Guards back() below, which must not be called on an empty list.
    ASSERT_FALSE(audio->callsNamed("setEffectsVolume").empty());
    EXPECT_FLOAT_EQ(audio->callsNamed("setEffectsVolume").back().volume, 0.4f);
    // The drag moves twice but may click only once, when the finger lifts.
    EXPECT_EQ(effects(), std::vector<std::string>{"button"});
    const auto& calls = audio->calls();
    // A click sent before the volume would be heard at the old level, so it has to be the last
    // call.
    EXPECT_EQ(calls.back().name, "playEffect") << "the click comes after the new volume";

    slide(layer->sliderMusic, 20);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.2f);
    EXPECT_TRUE(audio->isMusicPlaying());

    tap(layer->btnSe);  // off: the slider keeps its level, the effects are silent
    audio->clear();
    slide(layer->sliderEffects, 80);
    // The new level is kept even while muted, ready for when the switch is turned on again.
    EXPECT_EQ(DataManager::getInstance().getSeVolume(), 80);
    EXPECT_TRUE(effects().empty());
    tap(layer->btnBgm);  // off: stops the music whatever its volume
    EXPECT_FALSE(audio->isMusicPlaying());
    // Changing the volume must not start music that the switch has stopped.
    slide(layer->sliderMusic, 90);
    EXPECT_FALSE(audio->isMusicPlaying());
}

TEST_F(SettingLayerTest, ASliderDraggedBeforeTheLayerIsReadyChangesNothing) {
    frames(6);
    slide(layer->sliderMusic, 10);
    // Stored value and thumb are both checked, since a thumb that moved without storing would show
    // a level that is not in force.
    EXPECT_EQ(DataManager::getInstance().getBgmVolume(), DataManager::FullVolume);
    EXPECT_EQ(layer->sliderMusic->getValue(), DataManager::FullVolume);
}

TEST_F(SettingLayerTest, TheBackKeyGoesBackFromTheCreditsThenClosesThePopUp) {
    Director::getInstance().dispatchBackKey();  // still appearing: the key stops here, nothing happens
    EXPECT_NE(layer->getParent(), nullptr);
    ready();
    tap(layer->btnCredit);
    // True means that the pop-up used the key itself. From the credits it only goes back a page,
    // so the layer is still on the scene.
    EXPECT_TRUE(Director::getInstance().dispatchBackKey());
    EXPECT_TRUE(layer->settings->isVisible());
    EXPECT_NE(layer->getParent(), nullptr);
    EXPECT_TRUE(Director::getInstance().dispatchBackKey());
    EXPECT_EQ(layer->getParent(), nullptr);
}
