/*
 * Opens the help screen and checks its list of topics, the description box and the way back to the
 * menu. A topic exists three times under one number: as a button in menus, as a highlighted twin
 * in selectedMenus and as an entry in helpMap. Tapping a button shows its twin and its text,
 * tapping the twin closes them again. The tests find all three through that number, so the
 * layout's tags and the table's keys have to match.
 */
#include "Scene/HelpScene.h"

#include "Layer/FooterMenuLayer.h"
#include "Layer/HeaderLayer.h"
#include "Scene/MenuScene.h"
#include "engine/store/KeyValueStore.h"
#include "tests/game/hub/HubFixture.h"

using namespace engine;

class HelpSceneTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        Scene* scene = run(HelpScene::createScene());
        // The scene is a plain wrapper with the help layer as its child of tag 1. The scene owns
        // the layer; help merely points to it.
        help = dynamic_cast<HelpScene*>(scene->getChildByTag(1));
        ASSERT_TRUE(help);
        ASSERT_TRUE(help->menus);
        ASSERT_TRUE(help->selectedMenus);
        frames(1);
    }
    // Topic and twin share a tag, each in its own parent, so the parent searched decides which of
    // the two is returned.
    Node* topic(int tag) const { return help->menus->getChildByTag(tag); }
    Node* twin(int tag) const { return help->selectedMenus->getChildByTag(tag); }
    std::vector<int> visibleTwins() const {
        std::vector<int> out;
        for (auto& t : help->selectedMenus->getChildren())
            if (t->isVisible()) out.push_back(t->getTag());
        return out;
    }
    // Returns the first direct child that is a Label, or null when the button has none.
    static Label* caption(Node* button) {
        for (auto& child : button->getChildren())
            if (auto* l = dynamic_cast<Label*>(child.get())) return l;
        return nullptr;
    }
    // The table is keyed by the tag written as text; a tag without an entry makes at() throw.
    std::string description(int tag) const {
        return help->helpMap.at(std::to_string(tag)).asValueMap().at("description").asString();
    }
    HelpScene* help = nullptr;
};

TEST_F(HelpSceneTest, CaptionsEveryTopicAndItsTwinAndDressesTheBars) {
    EXPECT_EQ(Director::getInstance().getRunningScene()->getSceneName(), "HelpScene");
    // Equal counts rule out table entries left without a button, while the lookups below catch
    // buttons without an entry.
    ASSERT_EQ(help->menus->getChildrenCount(), help->helpMap.size());
    for (auto& child : help->menus->getChildren()) {
        int tag = child->getTag();
        std::string name = help->helpMap.at(std::to_string(tag)).asValueMap().at("name").asString();
        Label* black = caption(child);
        Label* white = caption(twin(tag));
        ASSERT_TRUE(black && white) << tag;
        EXPECT_EQ(black->getString(), name);
        EXPECT_EQ(white->getString(), name);
        EXPECT_EQ(black->getColor(), Color3B::black());
        EXPECT_EQ(white->getColor(), Color3B::white());
    }
    ASSERT_TRUE(help->header && help->footer);
    EXPECT_EQ(help->header->sceneTitleLabel->getString(), "玩法");
    EXPECT_FALSE(help->header->statusFrame->isVisible());
    EXPECT_FALSE(help->header->btnImgShare->isVisible());
    EXPECT_FALSE(help->footer->buttonRight->isVisible());
    EXPECT_TRUE(help->footer->buttonLeft->isVisible());
    EXPECT_EQ(help->footer->leftCaption->getString(), "菜单");
    EXPECT_TRUE(visibleTwins().empty());
    EXPECT_FALSE(help->textBox->isVisible());
}

TEST_F(HelpSceneTest, TopicsOpenSwapAndCloseTheirDescription) {
    audio->clear();
    tap(topic(2));
    EXPECT_EQ(help->labelDescription->getString(), description(2));
    EXPECT_TRUE(help->textBox->isVisible());
    EXPECT_TRUE(help->layerGray->isVisible());
    // The list holds the open topic alone, so this also checks that no other twin was lit.
    EXPECT_EQ(visibleTwins(), std::vector<int>{2});

    // Another topic swaps straight over, under the veil.
    tap(topic(5));
    EXPECT_EQ(help->labelDescription->getString(), description(5));
    EXPECT_EQ(visibleTwins(), std::vector<int>{5});

    // An open topic is closed through its twin, which is visible in its place.
    tap(twin(5));
    EXPECT_TRUE(visibleTwins().empty());
    EXPECT_FALSE(help->textBox->isVisible());
    EXPECT_FALSE(help->layerGray->isVisible());
    // Opening and swapping sound alike; just the closing tap gives "cancel".
    EXPECT_EQ(effects(), (std::vector<std::string>{"button", "button", "cancel"}));
}

TEST_F(HelpSceneTest, FooterLeftGoesBackToTheMenuAndTheRightOnlyLogs) {
    KeyValueStore::getInstance().setBoolForKey("TUTORIAL_END", true);  // no overlay on the menu
    // The right button is hidden on this screen, so its notification is posted by hand to show
    // that the scene stays.
    NotificationCenter::getInstance().postNotification("footer_button_right");
    frames(1);
    EXPECT_EQ(Director::getInstance().getRunningScene()->getSceneName(), "HelpScene");
    tap(help->footer->buttonLeft);
    // The scene changes within this frame, and help points into the old one, so nothing below may
    // use it.
    frames(1);
    EXPECT_EQ(Director::getInstance().getRunningScene()->getSceneName(), "MenuScene");
    // The help screen's fixed-priority listener left with it.
    for (auto* listener : Director::getInstance().getEventDispatcher().dispatchOrder())
        EXPECT_NE(listener->getFixedPriority(), -127);
}
