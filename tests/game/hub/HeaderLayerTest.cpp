/*
 * Tests the header bar: closeness gauge, flying hearts, date counter, help toggle and share
 * button. Closeness is stored in DataManager first; the header then learns of it through
 * setCloseness or a notification and animates its gauge towards the stored value. Since those
 * animations run on the clock, the tests step frames at 60 a second and compare the gauge at
 * chosen moments. The share test swaps in a renderer and a recording host, so that capture and
 * sharing can be followed without a window.
 */
#include "Layer/HeaderLayer.h"

#include "Common/DataManager.h"
#include "Dialog/CommonDialog.h"
#include "engine/backends/headless/RecordingRenderer.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/store/KeyValueStore.h"
#include "tests/game/hub/HubFixture.h"
#include "tests/game/support/RecordingHost.h"

using namespace engine;
using common::DataManager;

class HeaderLayerTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        scene = Scene::create();
        // The date counter depends on the name of the scene, so it is set to a screen outside the
        // story before the header goes on stage.
        scene->setSceneName("CharacterRoomScene");
        header = HeaderLayerCreator::createUi();
        ASSERT_TRUE(header);
        scene->addChild(header);
        run(scene);
    }
    // The cast drops the fraction, so the gauge can be compared with whole percents.
    int gauge() const { return static_cast<int>(header->gauge->getPercentage()); }
    // Brings the gauge to a known value and waits until it rests there. 120 frames are 2 s, twice
    // what the longest count of 100 steps needs. The ASSERT leaves this helper alone, not the test
    // that called it.
    void settle(int chara, int closeness) {
        DataManager::getInstance().setCloseness(chara, closeness);
        header->setCloseness(chara, HeaderLayer::Gauge::CountUp);
        frames(120);
        ASSERT_EQ(gauge(), closeness);
    }
    // Imitates the sender of a closeness change. The payload is a plain node: the tag carries the
    // signed change, the name the character id as text. The stored closeness is not touched, so
    // callers update DataManager first.
    void postChange(int chara, int change) {
        auto note = Node::create();
        note->setTag(change);
        note->setName(std::to_string(chara));
        note->setPosition(550, Director::getInstance().getWinSize().height - 236);
        NotificationCenter::getInstance().postNotification("closeness_add_header_anime", note);
    }
    RefPtr<Scene> scene;
    RefPtr<HeaderLayer> header;
};

TEST_F(HeaderLayerTest, BindsItsMembersAndStartsAtZeroWithTheGaugeAtOnePercent) {
    for (auto* m : std::initializer_list<Node*>{header->imgHeaderBar, header->sceneTitleLabel,
                                                header->statusFrame, header->closenessFrame,
                                                header->storyCountTitleLabel, header->storyCountLabel,
                                                header->btnCharaDetailHelp, header->btnImgShare})
        EXPECT_TRUE(m);
    ASSERT_TRUE(header->gauge);
    EXPECT_EQ(header->gauge->getParent(), header->closenessFrame.get());
    // The bar starts at 1 although the label beside it says 0%; the two are set separately.
    EXPECT_FLOAT_EQ(header->gauge->getPercentage(), 1);
    EXPECT_EQ(header->percentageLabel->getString(), "0%");
    EXPECT_EQ(header->storyCountLabel->getString(), "0/5");
    EXPECT_EQ(header->storyCountTitleLabel->getString(), "约会次数");
    EXPECT_FALSE(header->sceneTitleLabel->getString().empty());
    EXPECT_FLOAT_EQ(header->sceneTitleLabel->getScale(), 0.6f);
}

// Hearts leave one every 0.1 s from 0.2 s; 0.8 s after the post the gauge counts in 1 % steps.
TEST_F(HeaderLayerTest, ClosenessChangesFlyHeartsThenCountTheGauge) {
    struct Case {
        int change, hearts;
        const char* effect;
    };
    // The number of hearts is not simply the change: 3 sends 3, 12 sends 6, 20 sends 10 and the
    // odd 15 sends 8. No change sends none, yet still plays the damage sound.
    for (const Case& c :
         {Case{3, 3, "heart_success"}, Case{-12, 6, "heart_damage"}, Case{0, 0, "heart_damage"},
          Case{20, 10, "heart_success"}, Case{-15, 8, "heart_damage"}}) {
        SCOPED_TRACE(c.change);
        // Each case starts over from 50, which keeps the targets between 35 and 70, clear of both
        // ends of the gauge.
        settle(1, 50);
        size_t before = header->getChildrenCount();
        audio->clear();
        DataManager::getInstance().addCloseness(1, c.change);
        postChange(1, c.change);
        EXPECT_EQ(effects(), std::vector<std::string>{c.effect});
        ASSERT_EQ(header->getChildrenCount(), before + c.hearts);
        std::vector<Node*> hearts;
        // New children are appended, so those from index before onwards are the hearts in the
        // order they take off.
        for (size_t i = before; i < header->getChildrenCount(); ++i)
            hearts.push_back(header->getChildren()[i]);
        for (Node* h : hearts) EXPECT_EQ(h->getOpacity(), 0);
        if (c.hearts >= 3) {
            frames(15);  // 0.25 s: the first is fading in, the second still waits for 0.3 s
            EXPECT_GT(hearts[0]->getOpacity(), 0);
            EXPECT_EQ(hearts[1]->getOpacity(), 0);
            frames(6);  // 0.35 s
            EXPECT_GT(hearts[1]->getOpacity(), 0);
            EXPECT_EQ(hearts[2]->getOpacity(), 0);
            frames(26);  // 0.78 s: the gauge has not moved yet
        } else {
            // The same 47 frames as 15 + 6 + 26 above, so both branches reach the gauge check at
            // 0.78 s.
            frames(47);
        }
        EXPECT_EQ(gauge(), 50);
        // From 0.8 s on, 100 steps a second: |change| steps take |change| * 0.6 frames.
        int expected = 50 + c.change;
        int counted = 0;
        // The limit of 100 frames ends the loop if the gauge never arrives; the checks below then
        // fail instead of the test hanging.
        while (gauge() != expected && counted < 100) {
            frames(1);
            ++counted;
        }
        if (c.change != 0) {
            // A change of 20 needs 20 * 6 / 10 = 12 frames and may take 15, -15 needs 9 and may
            // take 12. The slack covers the rest of the wait up to 0.8 s and the rounding to whole
            // frames.
            EXPECT_GE(counted, std::abs(c.change) * 6 / 10);
            EXPECT_LE(counted, std::abs(c.change) * 6 / 10 + 3);
        }
        // Two more seconds show that the gauge stops at its target and give the last hearts time
        // to leave.
        frames(120);
        EXPECT_EQ(gauge(), expected);
        EXPECT_EQ(header->percentageLabel->getString(), std::to_string(expected) + "%");
        EXPECT_EQ(header->getChildrenCount(), before);  // every heart has removed itself
    }
}

TEST_F(HeaderLayerTest, CountingUpRestartsFromZeroAndAZeroTargetStaysThere) {
    auto& data = DataManager::getInstance();
    // Starting from 70 makes the zero that follows a real reset and not a leftover.
    settle(1, 70);
    data.setCloseness(2, 0);
    header->setCloseness(2, HeaderLayer::Gauge::CountUp);
    EXPECT_EQ(gauge(), 0);
    frames(60);
    EXPECT_EQ(gauge(), 0);
    EXPECT_EQ(header->percentageLabel->getString(), "0%");

    settle(1, 70);
    data.setCloseness(3, 40);
    header->setCloseness(3, HeaderLayer::Gauge::CountUp);
    EXPECT_EQ(gauge(), 0);
    frames(12);  // 0.2 s: 20 steps
    EXPECT_EQ(gauge(), 20);
    // These 30 frames would allow 50 more steps, but 20 are left from 20 to 40, so the count has
    // to stop by itself.
    frames(30);
    EXPECT_EQ(gauge(), 40);

    // Counting down to a higher value jumps up to it.
    data.setCloseness(4, 90);
    header->setCloseness(4, HeaderLayer::Gauge::CountDown);
    EXPECT_EQ(gauge(), 90);
}

TEST_F(HeaderLayerTest, DateCountIncludesTheDateBeingPlayedOnlyInTheStory) {
    DataManager::getInstance().setStoryNo(1, 3);
    header->setCloseness(1, HeaderLayer::Gauge::CountUp);
    // The stored number 3 names the date that is next or under way, so outside the story 2 are
    // finished.
    EXPECT_EQ(header->storyCountLabel->getString(), "2/5");
    scene->setSceneName("StoryScene");
    // Renaming the scene does not refresh the label by itself; the name is taken into account on
    // the next setCloseness.
    header->setCloseness(1, HeaderLayer::Gauge::CountUp);
    EXPECT_EQ(header->storyCountLabel->getString(), "3/5");
}

TEST_F(HeaderLayerTest, HelpTogglePostsSwitchesItsIconAndRemembersTheFirstView) {
    hubtest::PostCounter switches("character_detail_help_switch");
    auto& store = KeyValueStore::getInstance();
    store.setBoolForKey("TUTORIAL_END", true);
    // A new header is built after the flag is set, because the fixture's one was already on stage
    // by then.
    auto pulsing = HeaderLayerCreator::createUi();
    scene->addChild(pulsing);
    EXPECT_GT(pulsing->btnCharaDetailHelp->getNumberOfRunningActions(), 0u);
    // Lets the pulse run for half a second, so that the scale of 1 checked after closing is a
    // restored one.
    frames(30);

    audio->clear();
    pulsing->onCharaDetailHelp(pulsing->btnCharaDetailHelp, ControlEvent::TouchUpInside);
    EXPECT_EQ(switches.count, 1);
    EXPECT_TRUE(store.getBoolForKey("HELP_CHARA_DETAIL_FIRST_VIEW", false));
    // The tag holds the state of the toggle: 1 after the press that opens the help, -1 after the
    // one that closes it.
    EXPECT_EQ(pulsing->btnCharaDetailHelp->getTag(), 1);
    pulsing->onCharaDetailHelp(pulsing->btnCharaDetailHelp, ControlEvent::TouchUpInside);
    EXPECT_EQ(switches.count, 2);
    EXPECT_EQ(pulsing->btnCharaDetailHelp->getTag(), -1);
    EXPECT_EQ(pulsing->btnCharaDetailHelp->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(pulsing->btnCharaDetailHelp->getScale(), 1.0f);
    EXPECT_EQ(effects(), (std::vector<std::string>{"button", "cancel"}));

    // Once seen, a header built later does not pulse.
    auto calm = HeaderLayerCreator::createUi();
    scene->addChild(calm);
    EXPECT_EQ(calm->btnCharaDetailHelp->getNumberOfRunningActions(), 0u);
}

namespace {
// Captures "succeed" without writing a picture: the PNG encoder belongs to the window backend.
class CapturingRenderer : public RecordingRenderer {
public:
    bool saveFrameToPng(const std::string& path) override {
        saved.push_back(path);
        return true;
    }
    // One path per capture, so the size tells how many captures were asked for.
    std::vector<std::string> saved;
};
}  // namespace

TEST_F(HeaderLayerTest, ShareCapturesOnceShowsTheWaitAndComesBackWhenTheSheetCloses) {
    gametest::ScopedHost host;
    CapturingRenderer renderer;
    Director::getInstance().setRenderer(&renderer);
    audio->clear();
    tap(header->btnImgShare);
    EXPECT_TRUE(header->sharing);
    EXPECT_FALSE(header->btnImgShare->isVisible());
    // The button is hidden by now and could not be tapped, so the handler is called directly; the
    // sharing flag has to turn it away.
    header->onImgShare(header->btnImgShare, ControlEvent::TouchUpInside);  // ignored while sharing
    frames(1);
    // The renderer is a local object that Director was given by address, so it is unset as soon as
    // the one frame with the capture has run.
    Director::getInstance().setRenderer(nullptr);
    EXPECT_EQ(renderer.saved.size(), 1u);
    EXPECT_EQ(effects(), std::vector<std::string>{"button"});
    RefPtr<CommonDialog> wait;  // kept: the dialog is freed when it closes
    for (auto& child : scene->getChildren())
        if (auto* d = dynamic_cast<CommonDialog*>(child.get())) wait = RefPtr<CommonDialog>(d);
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->key, "screenShotSave");
    EXPECT_FALSE(host.host->calls.empty());

    // One notification ends both sides: the header shows its button again and the waiting dialog
    // closes itself.
    NotificationCenter::getInstance().postNotification("screen_shot_image_finish");
    EXPECT_FALSE(header->sharing);
    EXPECT_TRUE(header->btnImgShare->isVisible());
    EXPECT_EQ(header->btnImgShare->getColor(), Color3B::white());
    EXPECT_EQ(wait->getParent(), nullptr);
}
