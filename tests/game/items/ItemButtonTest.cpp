/*
 * Drives the item lists row by row: what a purchase takes and gives, which dialog answers it, and
 * when a row is covered or its button switched off. The tests seed money, coins, held counts and
 * buy times through the fixture, open a list, then tap or move the clock. They compare the stored
 * data, the common dialog, the footer notifications and the row that is still on screen. The
 * action button a player taps is not a child of the row: it is a copy beside it, which is why
 * actionCopy and row are looked up separately by item key.
 */
#include <string>

#include "Dialog/ItemBuyDialog.h"
#include "engine/store/KeyValueStore.h"
#include "tests/game/items/ItemsFixture.h"

using namespace engine;
using itemtest::ItemsTest;

namespace {
// Tint expected on an action button copy that cannot be tapped; a button on sale again goes back
// to full white (255, 255, 255).
const Color3B kGrey(100, 100, 100);
}

// Runs the whole purchase for each case, from the tap in the list through Yes in the buy dialog to
// the result dialog. Presents are charged in money and training items in coins, so the other
// currency must come out unchanged. The cases include an exact payment (60,000 of 60,000 leaves 0)
// and payments one short (1,999 of 2,000 money, 1 of 2 coins), which are refused.
TEST_F(ItemsTest, PurchasesPayMoneyForPresentsAndCoinsForTrainingItems) {
    KeyValueStore::getInstance().setBoolForKey("TUTORIAL_END", true);
    struct Case {
        const char* key;
        int money, coins;
        const char* askText;  // what the buy dialog asks
        // The count starts at 0 for each case, so countAfter is 1 for a piece that was stored and
        // 0 both for a refusal and for the money items.
        int moneyAfter, coinsAfter, countAfter;
        const char* result;  // the common dialog shown
        // Last sound effect played; the checks below also use it to tell a purchase ("buy_item")
        // from a refusal ("dialog_ng").
        const char* effect;
    };
    const Case cases[] = {
        {"present_item_1", 2500, 3, "2,000金钱\n要购买吗？", 500, 3, 1, "itemPresentBuySuccess", "buy_item"},
        {"present_item_6", 60000, 0, "60,000金钱\n要购买吗？", 0, 0, 1, "itemPresentBuySuccess", "buy_item"},
        {"present_item_1", 1999, 500, "2,000金钱\n要购买吗？", 1999, 500, 0, "itemPresentBuyFailure",
         "dialog_ng"},
        {"training_item_fever", 100, 2, "2硬币\n要购买吗？", 100, 0, 1, "itemTrainingBuySuccess", "buy_item"},
        {"training_item_fever", 100000, 1, "2硬币\n要购买吗？", 100000, 1, 0, "itemTrainingBuyFailure",
         "dialog_ng"},
        // The money items pay at once and are never held.
        {"training_item_100_money", 10, 45, "40硬币\n要购买吗？", 1000010, 5, 0, "itemTrainingBuySuccess",
         "buy_item"},
        {"training_item_500_money", 0, 160, "160硬币\n要购买吗？", 5000000, 0, 0, "itemTrainingBuySuccess",
         "buy_item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " with money " + std::to_string(c.money) + ", coins " +
                     std::to_string(c.coins));
        openScreen("MenuScene");
        data().setMoney(c.money);
        data().setPoint(c.coins);
        data().setItemCount(c.key, 0);
        // 12345 is a marker, not a real time: after a refusal it must still be there, after a
        // purchase it must have been replaced by the current time.
        KeyValueStore::getInstance().setIntegerForKey(std::string("item_buy_time_") + c.key, 12345);
        // Created after the wallet is seeded and inside the loop, so the counts belong to this
        // case alone.
        hubtest::PostCounter moneyPosts("footer_set_money"), pointPosts("footer_set_point");
        auto list = openList(ItemButton::KindShop);

        tapInList(list, actionCopy(list, c.key));
        RefPtr<ItemBuyDialog> ask(topmost<ItemBuyDialog>());  // kept: the dialog is freed when it closes
        ASSERT_TRUE(ask);
        EXPECT_EQ(ask->labelText->getString(), c.askText);
        EXPECT_EQ(ask->labelItemName->getString(), itemEntry(c.key).at("name").asString());
        // Forgets the sounds made while opening the dialog, so that the last effect checked below
        // comes from the Yes button.
        audio->clear();
        tap(ask->btnYes);

        EXPECT_EQ(ask->getParent(), nullptr);
        EXPECT_EQ(data().getMoney(), c.moneyAfter);
        EXPECT_EQ(data().getPoint(), c.coinsAfter);
        EXPECT_EQ(data().getItemCount(c.key), c.countAfter);
        ASSERT_TRUE(commonDialog());
        EXPECT_EQ(commonDialog()->key, c.result);
        EXPECT_EQ(effects().back(), c.effect);
        bool bought = std::string(c.effect) == "buy_item";
        // A refused purchase stores nothing at all.
        EXPECT_EQ(data().getItemBuyTime(c.key), bought ? now : 12345);
        // Of the cases, just the money items end with more money than they began with, for example
        // 10 + 1,000,000 = 1,000,010 after paying 40 coins.
        bool paysMoney = c.moneyAfter > c.money;
        bool present = std::string(c.key).rfind("present", 0) == 0;
        // The footer is told once for each balance that changed. A present changes money, the
        // fever ticket changes coins, and a money item changes both, so it posts both
        // notifications. A refusal posts neither.
        EXPECT_EQ(moneyPosts.count, bought && (present || paysMoney) ? 1 : 0);
        EXPECT_EQ(pointPosts.count, bought && !present ? 1 : 0);
        // The list stayed open behind the dialogs, so its row has to show the new count without
        // being reopened.
        ItemButton* r = row(list, c.key);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->labelItemCount->getString(), std::to_string(c.countAfter));
    }
}

// The first date (1,000) is the tutorial's only way on: the shop keeps that much.
TEST_F(ItemsTest, DuringTheTutorialTheShopKeepsTheFirstDatesMoney) {
    struct Case {
        const char* key;
        int money;
        // Stored as TUTORIAL_END; while it is false the shop refuses a purchase that would leave
        // less than 1,000.
        bool tutorialEnd;
        int moneyAfter;
        const char* result;
    };
    // The limit applies to what is left after paying. 3,000 - 2,000 leaves exactly 1,000 and is
    // allowed, while 2,999 - 2,000 leaves 999 and is refused. present_item_2 costs 3,000, so 3,220
    // would leave 220: refused during the tutorial, accepted after it.
    for (const Case& c : {Case{"present_item_2", 3220, false, 3220, "itemPresentBuyTutorial"},
                          Case{"present_item_1", 3220, false, 1220, "itemPresentBuySuccess"},
                          Case{"present_item_1", 3000, false, 1000, "itemPresentBuySuccess"},
                          Case{"present_item_1", 2999, false, 2999, "itemPresentBuyTutorial"},
                          Case{"present_item_2", 3220, true, 220, "itemPresentBuySuccess"}}) {
        SCOPED_TRACE(std::string(c.key) + " with money " + std::to_string(c.money));
        KeyValueStore::getInstance().setBoolForKey("TUTORIAL_END", c.tutorialEnd);
        openScreen("TrainingScene");
        data().setMoney(c.money);
        data().setItemCount(c.key, 0);
        auto list = openList(ItemButton::KindShop);
        buyInShop(list, c.key);
        EXPECT_EQ(data().getMoney(), c.moneyAfter);
        // Unchanged money means the purchase was refused, and then no piece may have been added
        // either.
        EXPECT_EQ(data().getItemCount(c.key), c.moneyAfter == c.money ? 0 : 1);
        ASSERT_TRUE(commonDialog());
        EXPECT_EQ(commonDialog()->key, c.result);
    }
}

// The button copy carries both parts of the price: its picture shows the currency, and a label
// among its children shows the amount, with a comma between thousands.
TEST_F(ItemsTest, ShopRowsShowTheirPriceOnTheActionButton) {
    auto list = openList(ItemButton::KindShop);
    struct Case {
        const char* key;
        const char* price;
        const char* picture;
    };
    for (const Case& c : {Case{"present_item_4", "15,000", "money_button.png"},
                          Case{"present_item_1", "2,000", "money_button.png"},
                          Case{"training_item_2_bonus_60minute", "12", "coin_button.png"}}) {
        SCOPED_TRACE(c.key);
        UIButton* copy = actionCopy(list, c.key);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->getNormalTextureName(), c.picture);
        ASSERT_EQ(copy->getChildrenCount() > 0, true);
        Label* price = nullptr;
        // The label is found by type, since the button may have other children; if there were
        // several labels, the last one would be compared.
        for (auto& child : copy->getChildren())
            if (auto* l = dynamic_cast<Label*>(child.get())) price = l;
        ASSERT_TRUE(price);
        EXPECT_EQ(price->getString(), c.price);
    }
}

// Follows one row from 98 to 99 pieces with the shop open, then checks that the cap does not lock
// the held and present lists.
TEST_F(ItemsTest, TheNinetyNinthPieceStopsBuyingButNotUsing) {
    data().setMoney(10000);
    // One below the cap, so a single purchase reaches it and the row must change from open to
    // covered while it is on screen.
    data().setItemCount("present_item_1", 98);
    auto list = openList(ItemButton::KindShop);
    ItemButton* r = row(list, "present_item_1");
    ASSERT_TRUE(r);
    EXPECT_FALSE(covered(r));
    buyInShop(list, "present_item_1");
    EXPECT_EQ(data().getItemCount("present_item_1"), 99);
    EXPECT_TRUE(covered(r));
    EXPECT_EQ(coverText(r), "已达持有上限");
    UIButton* copy = actionCopy(list, "present_item_1");
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(copy->getColor(), kGrey);

    // A purchase confirmed at the cap (a second tap on the dialog) takes nothing.
    auto sender = Node::create();
    // The purchase handler finds the item by the name of the posted node. Posting "item_buy"
    // directly gets past the disabled button, so the handler itself has to refuse at the cap.
    sender->setName("present_item_1");
    NotificationCenter::getInstance().postNotification("item_buy", sender);
    // Only the first purchase was paid for: 10,000 - 2,000 = 8,000.
    EXPECT_EQ(data().getMoney(), 10000 - 2000);
    EXPECT_EQ(data().getItemCount("present_item_1"), 99);

    // Ninety-nine held pieces can still be used and given: only the shop's row is covered.
    data().setItemCount("training_item_2_bonus_5minute", 99);
    // 120 is beyond the cap of 99, and a present held in that number must still be givable.
    data().setItemCount("present_item_2", 120);
    struct Case {
        int kind;
        const char* key;
    };
    for (const Case& c : {Case{ItemButton::KindHeld, "training_item_2_bonus_5minute"},
                          Case{ItemButton::KindPresent, "present_item_2"}}) {
        SCOPED_TRACE(c.key);
        openScreen("TrainingScene");
        auto other = openList(c.kind, 1);
        ItemButton* full = row(other, c.key);
        ASSERT_TRUE(full);
        EXPECT_FALSE(covered(full));
        EXPECT_TRUE(actionCopy(other, c.key)->isEnabled());
        EXPECT_TRUE(actionCopy(other, c.key)->isVisible());
    }
}

// Covers the life of a restock wait: closed straight after the purchase, counting down in a
// reopened shop, and open again one second after the wait has run out.
TEST_F(ItemsTest, APresentWithARestockWaitIsCoveredUntilTheWaitIsOver) {
    data().setMoney(100000);
    auto list = openList(ItemButton::KindShop);
    buyInShop(list, "present_item_4");  // 30 minutes
    // Kept because setNow moves the clock; the later times are all measured from this purchase.
    const int bought = static_cast<int>(now);
    ItemButton* r = row(list, "present_item_4");
    EXPECT_TRUE(covered(r));
    EXPECT_FALSE(actionCopy(list, "present_item_4")->isEnabled());
    EXPECT_EQ(actionCopy(list, "present_item_4")->getColor(), kGrey);
    // An infinite present stays on sale.
    dismissResult();
    buyInShop(list, "present_item_1");
    EXPECT_FALSE(covered(row(list, "present_item_1")));
    EXPECT_TRUE(actionCopy(list, "present_item_1")->isEnabled());

    // The countdown starts when the shop is opened again.
    openScreen("MenuScene");
    list = openList(ItemButton::KindShop);
    // The list was replaced, so the row has to be fetched again; the earlier pointer belonged to
    // the old list.
    r = row(list, "present_item_4");
    EXPECT_TRUE(covered(r));
    EXPECT_EQ(coverText(r), "补货中\n00:30:00");
    setNow(bought + 1);
    // Sixty frames are one second of running time, which gives the row the chance to refresh its
    // countdown after the clock has moved.
    frames(60);
    EXPECT_EQ(coverText(r), "补货中\n00:29:59");
    setNow(bought + 1800);  // the wait is over only strictly after buy time + wait
    frames(60);
    EXPECT_TRUE(covered(r));
    EXPECT_EQ(coverText(r), "补货中\n00:00:00");
    EXPECT_FALSE(actionCopy(list, "present_item_4")->isEnabled());
    // The wait is 30 minutes, 1,800 seconds. At 1,800 the cover still reads 00:00:00 and the
    // button stays off; 1,801 is the first second at which both give way.
    setNow(bought + 1801);
    frames(60);
    EXPECT_FALSE(covered(r));
    EXPECT_TRUE(actionCopy(list, "present_item_4")->isEnabled());
    EXPECT_EQ(actionCopy(list, "present_item_4")->getColor(), Color3B(255, 255, 255));

    // The restock wait belongs to the shop: the present list lets the present be given.
    data().setItemCount("present_item_5", 1);
    // A buy time equal to the current second, so that elapsed time cannot be the reason why the
    // row is open.
    KeyValueStore::getInstance().setIntegerForKey("item_buy_time_present_item_5", static_cast<int>(now));
    openScreen("CharacterRoomScene");
    auto presents = openList(ItemButton::KindPresent, 2);
    EXPECT_FALSE(covered(row(presents, "present_item_5")));
    EXPECT_TRUE(actionCopy(presents, "present_item_5")->isEnabled());
}

// The same item gets a different button in each list. Held and present lists need at least one
// piece in stock, otherwise the picture is the "_off" one and the button is disabled; the shop
// depends on neither count here. A present in the held list has no action button at all.
TEST_F(ItemsTest, RowButtonsFollowTheListAndTheHeldCount) {
    data().setPoint(100);
    data().setItemCount("present_item_3", 1);
    data().setItemCount("training_item_fever", 2);
    struct Case {
        int kind;
        const char* key;
        const char* picture;  // "" for a row without an action button
        bool enabled;
    };
    const Case cases[] = {
        {ItemButton::KindHeld, "training_item_fever", "use_button.png", true},
        {ItemButton::KindHeld, "training_item_2_bonus_5minute", "use_button_off.png", false},
        {ItemButton::KindHeld, "present_item_3", "", false},
        {ItemButton::KindShop, "training_item_fever", "coin_button.png", true},
        {ItemButton::KindShop, "present_item_3", "money_button.png", true},
        {ItemButton::KindPresent, "present_item_3", "present_button.png", true},
        {ItemButton::KindPresent, "present_item_2", "present_button_off.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.key);
        openScreen("CharacterRoomScene");
        auto list = openList(c.kind, 1);
        ItemButton* r = row(list, c.key);
        ASSERT_TRUE(r);
        UIButton* copy = actionCopy(list, c.key);
        // An empty picture stands for a row without a copy, so the case ends here, before the copy
        // would be dereferenced.
        if (!*c.picture) {
            EXPECT_EQ(copy, nullptr);
            continue;
        }
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->getNormalTextureName(), c.picture);
        EXPECT_EQ(copy->isEnabled(), c.enabled);
        // The row's own button makes way for the copy beside it.
        EXPECT_FALSE(r->getChildByName(ItemButton::ActionButtonName)->isVisible());
        EXPECT_TRUE(copy->isVisible());
    }
}

// Money items pay out at purchase and are not stored, so a count on their rows would say nothing,
// and their use button stays disabled.
TEST_F(ItemsTest, TheMoneyItemsHideTheirHeldCount) {
    openScreen("TrainingScene");
    auto list = openList(ItemButton::KindHeld);
    EXPECT_FALSE(row(list, "training_item_100_money")->batchItemCount->isVisible());
    EXPECT_FALSE(row(list, "training_item_500_money")->batchItemCount->isVisible());
    EXPECT_TRUE(row(list, "training_item_fever")->batchItemCount->isVisible());
    EXPECT_FALSE(actionCopy(list, "training_item_100_money")->isEnabled());
}

// Hours are not wrapped into days: 360,000 seconds read as 100:00:00. Each field has at least two
// digits, so 3,661 seconds (1 h, 1 min, 1 s) read as 01:01:01.
TEST_F(ItemsTest, TimesReadAsHoursMinutesSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3661, "01:01:01"},
                          Case{10800, "03:00:00"}, Case{360000, "100:00:00"}})
        EXPECT_EQ(ItemButton::getDateTime(c.seconds), c.text) << c.seconds;
}
