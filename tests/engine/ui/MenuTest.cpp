/*
 * Checks how a Menu turns touches into item callbacks and how its items show their normal,
 * selected and disabled states. A press picks an item, moves select or deselect that same item,
 * and a lift over it runs its callback, which adds the item's name to the shared journal. Further
 * tests cover touches the menu leaves to others, a callback that destroys the menu, and a menu
 * carried by a scroll view.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/textures/Texture.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
// Stands in for real artwork: a node with a size and nothing to draw is enough for hit tests and
// visibility checks.
RefPtr<Node> picture(Size s) {
    auto n = Node::create();
    n->setContentSize(s);
    return n;
}
}  // namespace

// A menu at the origin with two 100 x 100 items centred on (100, 100) and (300, 100), and a
// third drawn above the first, overlapping its right half.
class MenuTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        scene = runScene();
        menu = Menu::create();
        menu->setPosition(Vec2(0, 0));
        scene->addChild(menu);
        // Each item is 100 wide and centred on its x, so "a" covers 50 to 150, "b" 250 to 350 and
        // "top" 100 to 200. "top" is added last and so lies above "a".
        for (auto [name, x] : {std::pair{"a", 100.0f}, {"b", 300.0f}, {"top", 150.0f}}) {
            auto item = MenuItemSprite::create(picture(Size(100, 100)), picture(Size(100, 100)));
            item->setPosition(Vec2(x, 100));
            item->setCallback([this, name = std::string(name)](Ref*) { journal.push_back(name); });
            menu->addChild(item);
            // The map holds plain pointers; the menu owns the items, so these are valid only as
            // long as the menu is.
            items[name] = item.get();
        }
    }
    Scene* scene = nullptr;
    RefPtr<Menu> menu;
    std::map<std::string, MenuItemSprite*> items;
};

TEST_F(MenuTest, ReleaseActivatesOnlyTheItemFirstPressedWhenTheFingerIsBackOverIt) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // press, moves, lift
        std::vector<std::string> expected;
    };
    // In the out and back case the press lands on "b", the finger leaves at y = 400 and returns to
    // (310, 110), which is still within "b", so the lift activates it. A press on nothing picks no
    // item, and sliding onto "b" later does not make up for that.
    const std::vector<Case> cases = {
        {"tap", {{60, 100}, {60, 100}}, {"a"}},
        {"the topmost item wins where two overlap", {{180, 100}, {180, 100}}, {"top"}},
        {"released over another item", {{60, 100}, {300, 100}, {300, 100}}, {}},
        {"released over nothing", {{60, 100}, {60, 400}, {60, 400}}, {}},
        {"out and back again", {{300, 100}, {300, 400}, {310, 110}, {310, 110}}, {"b"}},
        {"pressed on nothing", {{600, 600}, {300, 100}, {300, 100}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        press(c.path.front());
        // The first point is the press and the last the lift, so a path of two points has no
        // moves. Comparing i + 1 with the size avoids subtracting from an unsigned number.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) move(c.path[i]);
        lift(c.path.back());
        EXPECT_EQ(journal, c.expected);
        // Checked for each item, not just the pressed one, as sliding across a neighbour must not
        // leave that one selected either.
        for (auto& [name, item] : items) EXPECT_FALSE(item->isSelected()) << name;
    }
}

TEST_F(MenuTest, SelectionFollowsTheFingerOverThePressedItem) {
    press(Vec2(300, 100));
    EXPECT_TRUE(items["b"]->isSelected());
    EXPECT_TRUE(items["b"]->getSelectedImage()->isVisible());
    EXPECT_FALSE(items["b"]->getNormalImage()->isVisible());
    move(Vec2(300, 400));
    EXPECT_FALSE(items["b"]->isSelected());
    EXPECT_TRUE(items["b"]->getNormalImage()->isVisible());
    move(Vec2(60, 100));  // over another item: that one is not selected
    EXPECT_FALSE(items["a"]->isSelected());
    lift(Vec2(60, 100));
    EXPECT_TRUE(journal.empty());
}

TEST_F(MenuTest, DisabledOrHiddenItemsAndDisabledMenusClaimNothing) {
    auto below = TouchListener::create();
    below->onTouchBegan = [this](Touch*) {
        journal.push_back("below");
        return true;
    };
    auto floor = Layer::create();
    // Order -1 puts the floor behind the menu, so its listener hears just the touches the menu
    // lets pass.
    scene->addChild(floor, -1);
    events().addListenerWithSceneGraphPriority(below, floor);

    items["a"]->setEnabled(false);
    tap(Vec2(60, 100));
    // Each obstacle is undone before the next tap, so every "below" has a single cause. The last
    // tap, with nothing in the way, must reach "a" and not the floor.
    items["a"]->setEnabled(true);
    items["b"]->setVisible(false);
    tap(Vec2(300, 100));
    items["b"]->setVisible(true);
    menu->setEnabled(false);
    tap(Vec2(60, 100));
    menu->setEnabled(true);
    tap(Vec2(60, 100));
    EXPECT_EQ(journal, (std::vector<std::string>{"below", "below", "below", "a"}));
}

TEST_F(MenuTest, ACallbackThatRemovesTheMenuIsSafe) {
    WeakPtr<Node> alive(menu.get());
    items["a"]->setCallback([this](Ref* sender) {
        menu->removeFromParent();
        menu.reset();
        // The lambda still uses its captures after the menu's last outside reference is gone, so
        // the item and its callback have to survive until this returns.
        journal.push_back(sender ? "removed" : "null sender");
    });
    tap(Vec2(60, 100));
    EXPECT_EQ(journal, (std::vector<std::string>{"removed"}));
    EXPECT_FALSE(alive);
}

TEST_F(MenuTest, ADisabledImageItemShowsItsDisabledPicture) {
    auto item = MenuItemSprite::create(picture(Size(10, 10)), nullptr, picture(Size(10, 10)));
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    item->setEnabled(false);
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    item->selected();  // no selected picture: the normal one shows when enabled again
    item->setEnabled(true);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_EQ(item->getContentSize(), Size(10, 10));
}

TEST_F(MenuTest, DraggingAMenuInsideAScrollViewScrollsInsteadOfActivating) {
    menu->removeFromParent();
    auto view = ScrollView::create(Size(640, 300));
    view->setDirection(ScrollView::Direction::Vertical);
    view->setContentSize(Size(640, 900));
    scene->addChild(view);
    view->addChild(menu);
    // The finger travels 60 units up, which the view takes over as a scroll: the offset follows to
    // 160 - 100 = 60 and the press on "a" is given up.
    drag(Vec2(60, 100), Vec2(60, 160));
    EXPECT_TRUE(journal.empty());
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 60);
    EXPECT_FALSE(items["a"]->isSelected());
    // At an offset of 60, "a" would cover y 110 to 210 and a tap at 100 would miss it. These
    // frames let the view settle back first.
    frames(60);
    tap(Vec2(60, 100));
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
}

TEST_F(MenuTest, ImageItemsFromFramesAndLabelItemsShowTheirStates) {
    auto texture = Texture::createFromPixels(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    // The two frames differ in size, so the checks below can tell that the item takes its 4 x 2
    // size from the normal picture.
    auto on = SpriteFrame::create(texture, Rect(0, 0, 4, 2)),
         off = SpriteFrame::create(texture, Rect(0, 0, 2, 2));
    auto image = MenuItemImage::createWithSpriteFrames(on, nullptr, off);
    EXPECT_EQ(image->getContentSize(), Size(4, 2));
    image->setEnabled(false);
    auto* shown = dynamic_cast<Sprite*>(image->getDisabledImage());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->getSpriteFrame(), off.get());
    // A missing file gives an empty picture, not a crash.
    auto missing = MenuItemImage::create("no/such/picture.png", "");
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));

    auto labelItem = MenuItemLabel::create(picture(Size(80, 20)));
    labelItem->setPosition(Vec2(300, 400));
    labelItem->setScale(0.5f);
    labelItem->setCallback([this](Ref*) { journal.push_back("label"); });
    menu->addChild(labelItem);
    press(Vec2(300, 400));
    frames(10);
    // The zoom builds on the item's own scale of 0.5.
    EXPECT_FLOAT_EQ(labelItem->getScale(), 0.5f * MenuItemLabel::ZoomScale);
    lift(Vec2(300, 400));
    // No frames run after the lift, so the item has to drop back to its own scale immediately.
    EXPECT_FLOAT_EQ(labelItem->getScale(), 0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"label"}));
    labelItem->setEnabled(false);
    // A label item has no separate disabled picture; it is tinted grey instead, and enabling it
    // brings its colour back.
    EXPECT_EQ(labelItem->getColor(), Color3B(126, 126, 126));
    labelItem->setEnabled(true);
    EXPECT_EQ(labelItem->getColor(), Color3B::white());
}
