#include "Layer/SettingLayer.h"

#include "Common/DataManager.h"
#include "Dialog/CommonDialog.h"
#include "Layer/FooterMenuLayer.h"
#include "engine/textures/SpriteFrameCache.h"
#include "tests/game/hub/HubFixture.h"

using namespace engine;
using common::DataManager;

class SettingLayerTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        scene = run(Scene::create());
        layer = SettingLayerCreator::createLayer();
        ASSERT_TRUE(layer);
        layer->showPriority();
        ASSERT_TRUE(layer->footer);
        ASSERT_TRUE(layer->btnBgm && layer->btnSe && layer->btnReview && layer->btnCredit);
    }
    void ready() {
        frames(25);
        ASSERT_TRUE(layer->isReady());
    }
    static bool shows(ControlButton* b, const char* frameName) {
        SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
        return frame && b->getBackgroundSpriteForState(Control::State::Normal)->getSpriteFrame() == frame;
    }
    Scene* scene = nullptr;
    RefPtr<SettingLayer> layer;
};

TEST_F(SettingLayerTest, PressesBeforeTheLayerIsReadyDoNothing) {
    frames(12);  // 0.2 s
    audio->clear();
    tap(layer->btnBgm);
    tap(layer->btnSe);
    tap(layer->btnCredit);
    EXPECT_TRUE(DataManager::getInstance().isBgmEnable());
    EXPECT_TRUE(DataManager::getInstance().isSeEnable());
    EXPECT_TRUE(layer->settings->isVisible());
    EXPECT_TRUE(effects().empty());
    ready();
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
    EXPECT_TRUE(effects().empty());
    tap(layer->btnSe);
    EXPECT_TRUE(DataManager::getInstance().isSeEnable());
    EXPECT_TRUE(shows(layer->btnSe, "on_button.png"));
    EXPECT_EQ(effects(), std::vector<std::string>{"button"});
}

TEST_F(SettingLayerTest, MusicSwitchStopsAndThenPlaysTheMenuTrack) {
    common::Sounds::playBgm("job_conveni", true);
    ready();
    tap(layer->btnBgm);
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_TRUE(shows(layer->btnBgm, "off_button.png"));
    EXPECT_EQ(DataManager::getInstance().getPlayingBgmPath().asString(), "stop");
    tap(layer->btnBgm);
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_EQ(audio->musicPath(), common::Sounds::getBgmPath("menu"));
    EXPECT_TRUE(shows(layer->btnBgm, "on_button.png"));
}

TEST_F(SettingLayerTest, CreditsPageAndTheFooterBack) {
    ready();
    hubtest::PostCounter screenBack("footer_button_left");
    tap(layer->btnCredit);
    EXPECT_FALSE(layer->settings->isVisible());
    EXPECT_TRUE(layer->credits->isVisible());
    EXPECT_EQ(layer->labelHeader->getString(), "制作名单");
    EXPECT_FALSE(layer->footer->buttonRight->isVisible());
    EXPECT_EQ(layer->footer->leftCaption->getString(), "返回");

    tap(layer->footer->buttonLeft);
    EXPECT_NE(layer->getParent(), nullptr);
    EXPECT_TRUE(layer->settings->isVisible());
    EXPECT_FALSE(layer->credits->isVisible());
    EXPECT_EQ(layer->labelHeader->getString(), "设置");

    tap(layer->footer->buttonLeft);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(screenBack.count, 0);  // the screen's own footer never heard it
}

TEST_F(SettingLayerTest, ReviewOpensAboveAndBlocksTheSwitches) {
    ready();
    tap(layer->btnReview);
    RefPtr<CommonDialog> review;  // kept: the dialog is freed when it closes
    for (auto& child : scene->getChildren())
        if (auto* d = dynamic_cast<CommonDialog*>(child.get())) review = RefPtr<CommonDialog>(d);
    ASSERT_TRUE(review);
    EXPECT_TRUE(review->kind == CommonDialog::KindReview || review->kind == CommonDialog::KindReviewGrant);
    frames(20);
    tap(layer->btnBgm);  // covered by the review dialog
    EXPECT_TRUE(DataManager::getInstance().isBgmEnable());
    tap(review->btnNo);
    EXPECT_EQ(review->getParent(), nullptr);
    tap(layer->btnBgm);
    EXPECT_FALSE(DataManager::getInstance().isBgmEnable());
}
