/*
 * Checks the item list as a whole: how rows and buttons are laid out, where the list is scrolled
 * to, which header and footer it shows, and how the player moves between lists and dialogs. Layout
 * is tested with a small item table written for the test and again with the shipped one. The
 * footer tests follow the kind of list and the screen beneath it, since both decide what the right
 * button does. In the shop on the menu screen that button offers a video for a coin, so the last
 * tests move the clock and the host's video flag.
 */
#include <filesystem>
#include <string>

#include "Common/CommFunc.h"
#include "Dialog/CoinDialog.h"
#include "Dialog/ItemUseDialog.h"
#include "Dialog/VideoDialog.h"
#include "Layer/FooterMenuLayer.h"
#include "engine/events/NotificationCenter.h"
#include "tests/game/items/ItemsFixture.h"

using namespace engine;
using itemtest::ItemsTest;

namespace {

// Builds a minimal table entry. A present costs 100 money, is never out of stock and has an effect
// of 1 for characters 1 to 5; any other type costs 1 coin and has neither stock nor effects. The
// key doubles as the name.
ValueMap tableItem(const std::string& key, const std::string& type) {
    ValueMap item;
    item["key"] = Value(key);
    item["name"] = Value(key);
    item["description"] = Value("");
    item["imgPath"] = Value("item/present_item_1.png");
    item["imgDialogPath"] = Value("item/present_item_1.png");
    item["itemType"] = Value(type);
    item["price"] = Value(type == "present" ? 100 : 0);
    item["needPoint"] = Value(type == "present" ? 0 : 1);
    if (type == "present") {
        item["stock"] = Value("infinite");
        ValueMap effects;
        for (int c = 1; c <= 5; ++c) effects[std::to_string(c)] = Value(1);
        item["characterEffect"] = Value(effects);
    }
    return item;
}

}  // namespace

class ItemListLayerTest : public ItemsTest {
protected:
    // An item table of our own, found before the shipped one.
    void useItemTable(const ValueVector& items) {
        // The directory has to exist before the table can be written into it.
        std::filesystem::create_directories(dataDir + "gameInfos");
        ASSERT_TRUE(FileUtils::getInstance().writeValueVectorToFile(items, dataDir + "gameInfos/Item.plist"));
        // The search goes through the paths in order, so dataDir must come first for the test's
        // table to win; the other two still supply the pictures and layouts.
        FileUtils::getInstance().setSearchPaths({dataDir, CLUBROOM_RESOURCES, CLUBROOM_GENERATED_RESOURCES});
    }
    static std::vector<Vec2> rowPlaces(ItemListLayer* list) {
        std::vector<Vec2> out;
        for (ItemButton* r : rows(list)) out.push_back(r->getPosition());
        return out;
    }
    // Null when the right button is not the video button, which the header and footer test relies
    // on.
    static Label* videoLabel(ItemListLayer* list) {
        return list->footerMenu->buttonRight->getChildByName<Label>("labelVideo");
    }
};

TEST_F(ItemListLayerTest, RowsFillTwoColumnsFromTheTop) {
    // Five items give three lines; the fifth sits alone on the left of the last line.
    useItemTable({Value(tableItem("t1", "training")), Value(tableItem("t2", "training")),
                  Value(tableItem("p1", "present")), Value(tableItem("t3", "training")),
                  Value(tableItem("p2", "present"))});
    auto shop = openList(ItemButton::KindShop);
    EXPECT_EQ(shop->scrollView->getContentSize(), Size(640, 3 * 165));
    // The content is 3 * 165 = 495 high and y grows upwards. The first line lies 10 below the top
    // at 485, and each further line is 165 lower: 320, then 155. Left rows are placed by their
    // left edge at x 0, right rows by their right edge at x 600, hence the two anchor points
    // below.
    EXPECT_EQ(rowPlaces(shop), (std::vector<Vec2>{{0, 485}, {600, 485}, {0, 320}, {600, 320}, {0, 155}}));
    EXPECT_EQ(rows(shop)[1]->getAnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(rows(shop)[4]->getAnchorPoint(), Vec2(0, 1));
    // A short list starts at the top of the view area.
    float viewHeight = Director::getInstance().getWinSize().height - 300;
    // The view area begins at y 200. Content shorter than the area is raised by the difference, so
    // that the empty space is below the list and not above it.
    EXPECT_EQ(shop->scrollView->getPosition(), Vec2(20, 200 + viewHeight - 3 * 165));
    // The action buttons sit beside their rows, the right column's shifted by 305.
    UIButton* left = actionCopy(shop, "t1");
    UIButton* right = actionCopy(shop, "t2");
    ASSERT_TRUE(left && right);
    float rowHeight = rows(shop)[0]->getBoundingBox().size.height;
    // The button is 40 above the lower edge of its row: the row hangs from y 485, so its lower
    // edge is 485 minus its height.
    EXPECT_EQ(left->getPosition(), Vec2(210, 485 - rowHeight + 40));
    EXPECT_EQ(right->getPosition(), Vec2(515, 485 - rowHeight + 40));
    shop->hide();

    // The present list numbers only the presents: the first one is on the left.
    auto presents = openList(ItemButton::KindPresent, 3);
    ASSERT_EQ(rows(presents).size(), 2u);
    EXPECT_EQ(rows(presents)[0]->itemKey(), "p1");
    // Places are given out after filtering. p2 is fifth in the table and on the left in the shop,
    // but second here and so on the right; one line of 165 puts both at 165 - 10 = 155.
    EXPECT_EQ(rowPlaces(presents), (std::vector<Vec2>{{0, 155}, {600, 155}}));
}

// The shipped table has 14 items, which makes 7 lines and a content height of 1,155. That fills
// the view area, so the list stays at y 200 and has to be scrolled.
TEST_F(ItemListLayerTest, TheShippedShopOpensAtItsFirstLine) {
    auto shop = openList(ItemButton::KindShop);
    ASSERT_EQ(rows(shop).size(), 14u);
    EXPECT_EQ(shop->scrollView->getContentSize().height, 7 * 165);
    // No upward shift here, in contrast to the short list.
    EXPECT_EQ(shop->scrollView->getPosition(), Vec2(20, 200));
    // The first line shows, not the last.
    EXPECT_EQ(shop->scrollView->getContentOffset(), shop->scrollView->minContainerOffset());
    Rect view = shop->scrollView->getViewRectInWorld();
    EXPECT_TRUE(view.containsPoint(centreOf(actionCopy(shop, "training_item_immediately_appearance"))));
    // Every button of the last line can be reached by scrolling.
    for (const char* key : {"present_item_5", "present_item_6"})
        EXPECT_GE(actionCopy(shop, key)->getPositionY() - actionCopy(shop, key)->getContentSize().height / 2,
                  0)
            << key;

    auto presents = openList(ItemButton::KindPresent, 1);
    ASSERT_EQ(rows(presents).size(), 6u);
    EXPECT_EQ(rows(presents)[0]->itemKey(), "present_item_1");
    EXPECT_EQ(rows(presents)[0]->getAnchorPoint(), Vec2(0, 1));
}

TEST_F(ItemListLayerTest, HeaderAndFooterFollowTheKindAndTheScreen) {
    struct Case {
        const char* scene;
        int kind;
        const char* header;
        // Null and "" differ: null means the button is hidden, "" that it is visible without a
        // caption, as for the video button.
        const char* right;  // the right caption, or null when the button is hidden
        bool videoButton;
    };
    const Case cases[] = {
        {"TrainingScene", ItemButton::KindHeld, "我的道具", "商店", false},
        {"MenuScene", ItemButton::KindShop, "商店", "", true},
        {"TrainingScene", ItemButton::KindShop, "商店", nullptr, false},
        {"CharacterRoomScene", ItemButton::KindPresent, "礼物", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " kind " + std::to_string(c.kind));
        openScreen(c.scene);
        auto list = openList(c.kind, 1);
        ASSERT_TRUE(list->labelHeader && list->footerMenu);
        EXPECT_EQ(list->labelHeader->getString(), c.header);
        EXPECT_EQ(list->labelHeader->getScale(), 0.6f);
        EXPECT_EQ(list->footerMenu->prefix, "item_list_");
        EXPECT_EQ(list->footerMenu->leftCaption->getString(), "返回");
        EXPECT_EQ(list->footerMenu->buttonRight->isVisible(), c.right != nullptr);
        if (c.right) {
            EXPECT_EQ(list->footerMenu->rightCaption->getString(), c.right);
        }
        EXPECT_EQ(videoLabel(list) != nullptr, c.videoButton);
    }
}

// The shop remembers which list it was opened from in returnKind, and Back uses it to reopen that
// list. The reopened list has returnKind 0, so the next Back closes it for good and the two lists
// cannot lead back to each other forever.
TEST_F(ItemListLayerTest, BackFromTheShopReachedThroughTheHeldListReopensIt) {
    openScreen("TrainingScene");
    auto held = openList(ItemButton::KindHeld);
    // Listens to the name without the "item_list_" prefix, the one used by a footer that belongs
    // to the screen.
    hubtest::PostCounter screenRight("footer_button_right");
    tap(held->footerMenu->buttonRight);
    EXPECT_EQ(screenRight.count, 0);  // the screen's own footer never hears the list's
    EXPECT_EQ(held->getParent(), nullptr);
    RefPtr<ItemListLayer> shop(topmost<ItemListLayer>());
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->listKind, ItemButton::KindShop);
    EXPECT_EQ(shop->returnKind, ItemButton::KindHeld);
    EXPECT_FALSE(shop->footerMenu->buttonRight->isVisible());

    RefPtr<ItemListLayer> keep(shop);
    Vec2 back = centreOf(shop->footerMenu->buttonLeft);
    tapAt(back);
    EXPECT_EQ(shop->getParent(), nullptr);
    RefPtr<ItemListLayer> again(topmost<ItemListLayer>());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->listKind, ItemButton::KindHeld);
    EXPECT_EQ(again->returnKind, 0);
    // The shop has gone and one held list is on the stage, not a pile of lists.
    EXPECT_EQ(countOnStage<ItemListLayer>(), 1);
    // Back from a list opened directly just closes it.
    tap(again->footerMenu->buttonLeft);
    EXPECT_EQ(countOnStage<ItemListLayer>(), 0);

    // Away from the job screen the held list's shop button only closes it.
    openScreen("MenuScene");
    auto elsewhere = openList(ItemButton::KindHeld);
    tap(elsewhere->footerMenu->buttonRight);
    EXPECT_EQ(countOnStage<ItemListLayer>(), 0);
}

TEST_F(ItemListLayerTest, UsingAnItemOrGivingAPresentClosesTheList) {
    // The list reacts to the notifications themselves, so posting them by hand closes it without
    // any dialog.
    for (const char* name : {"training_item_use", "closeness_add_header_anime"}) {
        SCOPED_TRACE(name);
        auto list = openList(ItemButton::KindHeld);
        auto payload = Node::create();
        payload->setName("training_item_fever");
        NotificationCenter::getInstance().postNotification(name, payload);
        EXPECT_EQ(list->getParent(), nullptr);
    }
    // Through the dialog: the close button after a use.
    data().setItemCount("training_item_fever", 1);
    openScreen("TrainingScene");
    auto list = openList(ItemButton::KindHeld);
    tapInList(list, actionCopy(list, "training_item_fever"));
    RefPtr<ItemUseDialog> use(topmost<ItemUseDialog>());
    ASSERT_TRUE(use);
    tap(use->btnYes);
    // Yes posts nothing yet, so the list must still be open until the dialog's Close sends
    // "training_item_use".
    EXPECT_NE(list->getParent(), nullptr);
    tap(use->btnClose);
    EXPECT_EQ(list->getParent(), nullptr);
    EXPECT_EQ(countOnStage<ItemUseDialog>(), 0);
}

// The right button of the shop needs two things at once: 300 seconds since the last video and a
// host that can show one. Until both hold it is disabled and its label shows the time left.
TEST_F(ItemListLayerTest, TheCoinButtonWaitsFiveMinutesAfterAVideo) {
    auto* h = host->host;
    h->bools["canShowVideo"] = true;
    // 100 of the 300 seconds have passed, which leaves 200, shown as 03:20.
    data().setVideoAdFinishTime(static_cast<int>(now) - 100);
    auto shop = openList(ItemButton::KindShop);
    ControlButton* coin = shop->footerMenu->buttonRight;
    Label* label = videoLabel(shop);
    ASSERT_TRUE(label);
    EXPECT_FALSE(coin->isEnabled());
    EXPECT_EQ(label->getString(), "剩余03:20");
    setNow(now + 1);
    frames(60);
    EXPECT_EQ(label->getString(), "剩余03:19");
    // setNow has already moved now by 1, so this makes 100 + 1 + 199 = 300 seconds; at exactly 300
    // the wait is over.
    setNow(now + 199);  // exactly 300 s after the last video
    frames(60);
    EXPECT_TRUE(coin->isEnabled());
    EXPECT_EQ(label->getString(), "看视频\n领硬币");

    // Time alone is not enough: without a video the label counts on past zero.
    openScreen("MenuScene");
    h->bools["canShowVideo"] = false;
    // One second short of the wait, so the label passes zero within the next step.
    data().setVideoAdFinishTime(static_cast<int>(now) - 299);
    shop = openList(ItemButton::KindShop);
    EXPECT_EQ(videoLabel(shop)->getString(), "剩余00:01");
    setNow(now + 1);
    frames(60);
    EXPECT_EQ(videoLabel(shop)->getString(), "剩余00:00");
    setNow(now + 5);
    frames(60);
    // 305 seconds have passed and 300 - 305 = -5, which fills the two places of the seconds field
    // as it is.
    EXPECT_EQ(videoLabel(shop)->getString(), "剩余00:-5");
    EXPECT_FALSE(shop->footerMenu->buttonRight->isEnabled());
    // A video ready at last.
    h->bools["canShowVideo"] = true;
    // The clock has not moved; the host's flag alone enables the button once frames run.
    frames(60);
    EXPECT_TRUE(shop->footerMenu->buttonRight->isEnabled());
    EXPECT_EQ(videoLabel(shop)->getString(), "看视频\n领硬币");
}

// Follows the reward from the footer button through the offer dialog to the coin. The coin comes
// when the host reports the end of the video, not when Yes is tapped.
TEST_F(ItemListLayerTest, AWatchedVideoGivesOneCoinAndRestartsTheWait) {
    auto* h = host->host;
    h->bools["canShowVideo"] = true;
    auto shop = openList(ItemButton::KindShop);
    ASSERT_TRUE(shop->footerMenu->buttonRight->isEnabled());
    tap(shop->footerMenu->buttonRight);
    RefPtr<VideoDialog> offer(topmost<VideoDialog>());
    ASSERT_TRUE(offer);
    tap(offer->btnYes);
    EXPECT_EQ(countOnStage<VideoDialog>(), 0);

    // The host reports the end of the video.
    common::CommFunc::unityAdsCallBack();
    // The menu music, stopped by Yes in the offer dialog, is chosen again as soon as the callback
    // runs, while the coin dialog follows after a short delay.
    EXPECT_EQ(audio->musicPath(), common::Sounds::getBgmPath("menu"));
    EXPECT_EQ(countOnStage<CoinDialog>(), 0);
    frames(7);  // 0.1 s
    ASSERT_EQ(countOnStage<CoinDialog>(), 1);
    EXPECT_EQ(topmost<CoinDialog>()->titleNo, 1);
    EXPECT_EQ(data().getPoint(), 1);
    EXPECT_FALSE(shop->footerMenu->buttonRight->isEnabled());
    // The finish time was set anew, so the full 300 seconds, 05:00, are ahead again and the button
    // is disabled although a video is ready.
    EXPECT_EQ(videoLabel(shop)->getString(), "剩余05:00");
}
