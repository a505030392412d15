/*
 * Checks the profile page of a member against the shipped content: its texts, the gallery of
 * standing pictures with its page dots, the ending stills, and the buttons held back by the
 * tutorial or the help page. Each test first writes the player's progress into the shared
 * DataManager and then opens the page, because the gallery and stills are checked against the
 * progress stored before opening. Taps and notifications follow, and the results are read from the
 * layer's own nodes, the recorded sounds and the dialogs on the scene.
 */
#include "Layer/CharacterDetailLayer.h"

#include "Dialog/StillDialog.h"
#include "Layer/ItemListLayer.h"
#include "engine/textures/SpriteFrameCache.h"
#include "tests/game/room/RoomFixture.h"
#include "tests/game/support/RecordingHost.h"

using namespace engine;
using common::DataManager;

// The profile of member 1 with the shipped content, on a bare scene. His gallery: stand_1 from
// the start, stand_2 once date 2 has been opened, stand_3 once date 4 has, stand_4 once date 1
// has been opened twice; his endings "1_GOOD_ENDING" then "1_BAD_ENDING".
class CharacterDetailLayerTest : public roomtest::RoomTest {
protected:
    // The tutorial counts as finished by default, since the reset, present and still buttons do
    // nothing before that. A scene must be running because open() adds the page to it.
    void SetUp() override {
        RoomTest::SetUp();
        setTutorialEnd(true);
        run(Scene::create());
    }
    // The 30 frames (0.5 s) outlast the 0.4 s entry animation, so tests start on a settled page.
    // Opening again replaces the held reference but does not take the earlier page off the scene.
    CharacterDetailLayer* open(int chara = 1) {
        layer_ = CharacterDetailLayerCreator::createLayer(chara);
        EXPECT_TRUE(layer_);
        Director::getInstance().getRunningScene()->addChild(layer_);
        frames(30);
        return layer_.get();
    }
    // A null node or one that is not a sprite gives false instead of failing.
    static bool shows(Node* node, const std::string& frame) {
        auto* sprite = dynamic_cast<Sprite*>(node);
        return sprite &&
               sprite->isFrameDisplayed(SpriteFrameCache::getInstance().getSpriteFrameByName(frame));
    }
    std::vector<int> visiblePictures() const {
        std::vector<int> tags;
        for (auto& p : layer_->standingPictures->getChildren())
            if (p->isVisible()) tags.push_back(p->getTag());
        return tags;
    }
    // Walks the tags from 1 to the child count, so the dots must be tagged without gaps.
    std::vector<int> dotOpacities() const {
        std::vector<int> out;
        for (int j = 1; j <= static_cast<int>(layer_->pagePoints->getChildrenCount()); ++j)
            out.push_back(layer_->pagePoints->getChildByTag(j)->getOpacity());
        return out;
    }
    // The index is zero-based and follows the order of the member's endings: for member 1, 0 is
    // the good one and 1 the bad one.
    ControlButton* ending(int e) const {
        return dynamic_cast<ControlButton*>(layer_->stilButtons->getChildren().at(e).get());
    }
    // Keeps the page alive after it has left the scene.
    RefPtr<CharacterDetailLayer> layer_;
};

TEST_F(CharacterDetailLayerTest, TextsAndLineOfTheMember) {
    open();
    struct Case {
        Label* label;
        const char* key;
        float scale;
    };
    // The texts are compared with the entry the layer itself loaded, so edits to the shipped
    // wording do not break this loop; just the name is also pinned as a literal below.
    for (const Case& c :
         {Case{layer_->nameLabel.get(), "name", 0.6f}, Case{layer_->romanNameLabel.get(), "romanName", 0.4f},
          Case{layer_->profileLabel.get(), "profile", 0.36f},
          Case{layer_->descriptionLabel.get(), "description", 0.36f}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.label->getString(), layer_->characterInfo.at(c.key).asString());
        EXPECT_FLOAT_EQ(c.label->getScale(), c.scale);
        EXPECT_EQ(c.label->getTextColor(), Color4B(50, 50, 50, 255));
    }
    EXPECT_EQ(layer_->nameLabel->getString(), "日向翔太");
    ASSERT_EQ(layer_->serifPosition->getChildrenCount(), 1u);
    EXPECT_TRUE(shows(layer_->serifPosition->getChildren()[0].get(), "chara/chara1_serif.png"));
}

TEST_F(CharacterDetailLayerTest, GalleryOpensWithTheStoriesOpened) {
    struct Case {
        std::vector<std::pair<int, int>> opened;  // story, times
        std::vector<const char*> pictures;        // by tag, from 1
    };
    for (const Case& c : {
             Case{{}, {"chara/chara1_stand_1.png"}},
             // Opening date 2 is enough: finishing it is not needed.
             Case{{{2, 1}}, {"chara/chara1_stand_1.png", "chara/chara1_stand_2.png"}},
             // A locked picture takes no tag: the next open one follows without a gap.
             Case{{{2, 0}, {4, 1}}, {"chara/chara1_stand_1.png", "chara/chara1_stand_3.png"}},
             Case{{{1, 2}, {2, 1}, {4, 1}},
                  {"chara/chara1_stand_1.png", "chara/chara1_stand_2.png", "chara/chara1_stand_3.png",
                   "chara/chara1_stand_4.png"}},
         }) {
        SCOPED_TRACE(std::to_string(c.pictures.size()) + " pictures");
        auto& data = DataManager::getInstance();
        // The cases share one store, so the five counters are cleared first; otherwise dates
        // opened by an earlier case would unlock pictures in the next.
        for (int story = 1; story <= 5; ++story) data.setCharaStoryCountLog(1, story, 0);
        for (auto [story, times] : c.opened) data.setCharaStoryCountLog(1, story, times);
        open();
        const int n = static_cast<int>(c.pictures.size());
        ASSERT_EQ(static_cast<int>(layer_->standingPictures->getChildrenCount()), n);
        for (int tag = 1; tag <= n; ++tag) {
            Node* picture = layer_->standingPictures->getChildByTag(tag);
            ASSERT_NE(picture, nullptr);
            // Tags start at 1 and the expected names at 0. In the third case tag 2 must show
            // stand_3, because the locked stand_2 was skipped.
            EXPECT_TRUE(shows(picture, c.pictures[tag - 1])) << "tag " << tag;
            EXPECT_EQ(picture->getAnchorPoint(), Vec2(0.5f, 0));
        }
        EXPECT_EQ(visiblePictures(), std::vector<int>{1});
        ASSERT_EQ(static_cast<int>(layer_->pagePoints->getChildrenCount()), n);
        // Dots stand 25 apart with the same margin at both ends. One picture gives a width of 50
        // at x = -25; four give 125 at x = -62.5, with the last dot at 100. The x is minus half
        // the width in each case.
        EXPECT_EQ(layer_->pagePoints->getContentSize(), Size(25.0f * (n + 1), 15));
        EXPECT_EQ(layer_->pagePoints->getPosition(), Vec2(-12.5f * (n + 1), 7.5f));
        // The current page's dot is fully opaque and the others are dimmed to 110.
        std::vector<int> dots(n, 110);
        dots[0] = 255;
        EXPECT_EQ(dotOpacities(), dots);
        EXPECT_EQ(layer_->pagePoints->getChildByTag(n)->getPositionX(), 25.0f * n);
        // Takes the page away so that the next case opens on an empty scene.
        layer_->removeFromParent();
    }
}

TEST_F(CharacterDetailLayerTest, ChangeButtonCyclesThroughTheOpenPictures) {
    auto& data = DataManager::getInstance();
    // Dates 2 and 4 join the picture that is open from the start, which makes three pages.
    data.setCharaStoryCountLog(1, 2, 1);
    data.setCharaStoryCountLog(1, 4, 1);
    open();
    audio->clear();
    // Four presses from page 1: 2, 3, back round to 1, then 2 again.
    for (int expected : {2, 3, 1, 2}) {
        tap(layer_->buttonCharaChange);
        EXPECT_EQ(layer_->pictureIndex, expected);
        EXPECT_EQ(visiblePictures(), std::vector<int>{expected});
        Node* shown = layer_->standingPictures->getChildByTag(expected);
        // Index, visibility and dots change at once with the tap; the new picture itself starts
        // transparent and at 0.85 scale, and reaches full size and opacity within 20 frames.
        EXPECT_EQ(shown->getOpacity(), 0);
        EXPECT_FLOAT_EQ(shown->getScale(), 0.85f);
        std::vector<int> dots(3, 110);
        dots[expected - 1] = 255;
        EXPECT_EQ(dotOpacities(), dots);
        frames(20);
        EXPECT_EQ(shown->getOpacity(), 255);
        EXPECT_FLOAT_EQ(shown->getScale(), 1.0f);
    }
    EXPECT_EQ(played("button"), 4);
}

TEST_F(CharacterDetailLayerTest, MemberWithoutAnEntryShowsAnEmptyPage) {
    // No profile entry exists for 9, so the page has no pictures, dots or stills to build.
    open(9);
    EXPECT_EQ(layer_->standingPictures->getChildrenCount(), 0u);
    EXPECT_EQ(layer_->pagePoints->getChildrenCount(), 0u);
    EXPECT_EQ(layer_->stilButtons->getChildrenCount(), 0u);
    tap(layer_->buttonCharaChange);
    // With zero pages there is nothing to wrap round to, so the index must stay at its starting
    // value.
    EXPECT_EQ(layer_->pictureIndex, 1);
}

TEST_F(CharacterDetailLayerTest, EndingStillsOpenOnceTheirEndingHasBeenRead) {
    // Records the calls made to the platform, newest last, which is how the banner's hiding and
    // return are checked below.
    gametest::ScopedHost host;
    // Only the bad ending has been read. Both buttons are still created, and the unread one is
    // disabled rather than left out.
    DataManager::getInstance().setReadedStoryKey("1_BAD_ENDING", true);
    open();
    ASSERT_EQ(layer_->stilButtons->getChildrenCount(), 2u);
    EXPECT_EQ(ending(0)->getName(), "still/chara1_good.png");
    EXPECT_EQ(ending(0)->getPosition(), Vec2(0, 0));
    EXPECT_FALSE(ending(0)->isEnabled());
    EXPECT_EQ(ending(1)->getName(), "still/chara1_bad.png");
    // The second button sits 60 to the left of the first.
    EXPECT_EQ(ending(1)->getPosition(), Vec2(-60, 0));
    EXPECT_TRUE(ending(1)->isEnabled());
    EXPECT_EQ(ending(1)->getPreferredSize(), Size(51, 50));

    tap(ending(0));
    EXPECT_EQ(topDialog<StillDialog>(), nullptr);
    tap(ending(1));
    StillDialog* still = topDialog<StillDialog>();
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->stillPath, "still/chara1_bad.png");
    EXPECT_EQ(still->imgStill->getContentSize(), Size(640, 1136));
    EXPECT_EQ(host.host->names().back(), "hideNADView");

    // A tap anywhere closes it, and the banner comes back.
    frames(30);
    tapAt(Vec2(100, 100));
    EXPECT_EQ(topDialog<StillDialog>(), nullptr);
    EXPECT_EQ(host.host->names().back(), "showNADView");
}

TEST_F(CharacterDetailLayerTest, ProfileButtonsWaitForTheEndOfTheTutorial) {
    // Overrides the fixture's default. The ending is read and a second picture is open, so the
    // tutorial is the one thing left that can hold the buttons.
    setTutorialEnd(false);
    DataManager::getInstance().setReadedStoryKey("1_GOOD_ENDING", true);
    DataManager::getInstance().setCharaStoryCountLog(1, 2, 1);
    open();
    audio->clear();
    tap(layer_->buttonCharaReset);
    tap(layer_->buttonCharaPresent);
    tap(ending(0));
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_EQ(played("dialog"), 0);
    // Turning the gallery page is not held back by the tutorial.
    tap(layer_->buttonCharaChange);
    EXPECT_EQ(layer_->pictureIndex, 2);

    // The same page reacts without being reopened, so the flag is read at the moment of the press.
    setTutorialEnd(true);
    tap(layer_->buttonCharaPresent);
    EXPECT_EQ(played("dialog"), 1);
    ItemListLayer* presents = topDialog<ItemListLayer>();
    ASSERT_NE(presents, nullptr);
    EXPECT_EQ(presents->listKind, 3);
    EXPECT_EQ(presents->charaId, 1);
    // Puts the list away first, as it would otherwise lie over the reset button.
    presents->hide();
    tap(layer_->buttonCharaReset);
    ASSERT_NE(topDialog<CommonDialog>(), nullptr);
    EXPECT_EQ(topDialog<CommonDialog>()->kind, CommonDialog::KindResetCharacter);
}

TEST_F(CharacterDetailLayerTest, HelpPagesToggleAndHoldTheButtons) {
    // A read ending and a second picture give the still and change buttons something to do, so
    // their silence below is due to the help page.
    DataManager::getInstance().setReadedStoryKey("1_GOOD_ENDING", true);
    DataManager::getInstance().setCharaStoryCountLog(1, 2, 1);
    open();
    EXPECT_FALSE(layer_->imgHelp->isVisible());
    auto& center = NotificationCenter::getInstance();
    center.postNotification("character_detail_help_switch");
    EXPECT_TRUE(layer_->imgHelp->isVisible());
    tap(layer_->buttonCharaChange);
    tap(layer_->buttonCharaReset);
    // Fires the button's action directly, without a touch. The handler itself must refuse while
    // the help shows; being covered by the page is not enough.
    ending(0)->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(layer_->pictureIndex, 1);
    EXPECT_EQ(dialogCount(), 0);

    center.postNotification("character_detail_help_switch");
    EXPECT_FALSE(layer_->imgHelp->isVisible());
    // Once the help is shut the same tap works again, moving from picture 1 to 2.
    tap(layer_->buttonCharaChange);
    EXPECT_EQ(layer_->pictureIndex, 2);
}

TEST_F(CharacterDetailLayerTest, PageFadesInWithABounce) {
    // Built by hand because open() would run past the whole animation.
    layer_ = CharacterDetailLayerCreator::createLayer(1);
    Director::getInstance().getRunningScene()->addChild(layer_);
    EXPECT_EQ(layer_->getOpacity(), 10);
    // Without cascading, the layer's opacity would not reach its labels and they would not fade
    // with the page.
    EXPECT_TRUE(layer_->nameLabel->isCascadeOpacityEnabled());
    frames(12);  // 0.2 s
    EXPECT_EQ(layer_->getOpacity(), 255);
    // The first 0.2 s fade the page in and overshoot to 1.05; the next 0.2 s bring it back to 1.0.
    EXPECT_NEAR(layer_->getScale(), 1.05f, 0.001f);
    frames(12);
    EXPECT_FLOAT_EQ(layer_->getScale(), 1.0f);
}
