/*
 * Builds a shop or inventory row's single action button from the list kind and the item's type,
 * then keeps that button in step with stock, money and the item cap. A tap only opens a dialog;
 * the purchase itself runs later, when an "item_buy" notification arrives whose sender is named
 * after this row's item. Locking and covering go through shared helpers that act on whichever
 * button is on screen. The key read on entering the stage drives the count lookups, the purchase
 * match and the special cases, so those need the row to have entered first.
 */
#include "Sprite/ItemButton.h"

#include <cstdio>

#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/ItemTable.h"
#include "Common/Sounds.h"
#include "Common/TutorialProgress.h"
#include "Dialog/CommonDialog.h"
#include "Dialog/ItemBuyDialog.h"
#include "Dialog/ItemPresentDialog.h"
#include "Dialog/ItemUseDialog.h"
#include "Scene/TrainingScene.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"

namespace {

const engine::Color3B kLockedTint(100, 100, 100);
const engine::Color3B kOpenTint(255, 255, 255);
// Starting and stopping the countdown must use the same name, or the timer would keep ticking
// after the wait is over.
constexpr const char* kStockTimer = "updateStockTime";

// What the lock of the two special training items needs to know of the job screen.
struct JobScreenState {
    // Stays false when the row is not shown on a job screen; setUseEnabled then leaves the row
    // untouched instead of reading the zeros below as an empty place.
    bool found = false;
    bool fever = false;
    int customers = 0;  // every child of the customer layer, those leaving too
};

// Takes one snapshot by searching from the row for its job scene, so the checks in setUseEnabled
// all judge the same state.
JobScreenState jobScreenState(engine::Node* row) {
    JobScreenState state;
    if (TrainingScene* job = TrainingScene::findFrom(row)) {
        state.found = true;
        state.fever = job->feverActive;
        state.customers = job->getRawCustomerCount();
    }
    return state;
}

}  // namespace

const view::MemberTable<ItemButton>& ItemButton::members() {
    static const view::MemberTable<ItemButton> table = {
        view::member("imgItem", &ItemButton::imgItem),
        view::member("labelItemName", &ItemButton::labelItemName),
        view::member("labelDescription", &ItemButton::labelDescription),
        view::member("coverDisabled", &ItemButton::coverDisabled),
        view::member("labelCover", &ItemButton::labelCover),
        view::member("batchItemCount", &ItemButton::batchItemCount),
        view::member("labelItemCount", &ItemButton::labelItemCount),
    };
    return table;
}

// The three fields are filled in the setup callback because onEnter reads them to choose texts,
// picture and button; a row entering without them would get no action button.
engine::RefPtr<ItemButton> ItemButtonCreator::createUi(int listKind, const engine::ValueMap& item,
                                                       int charaId) {
    return view::makeLayer<ItemButton, ItemButtonLoader>("ItemButton", [&](ItemButton& row) {
        row.listKind = listKind;
        row.item = item;
        row.charaId = charaId;
    });
}

// Hours are not wrapped into days, so a long wait stays readable: 3725 gives "01:02:05" and 90000
// gives "25:00:00".
std::string ItemButton::getDateTime(int seconds) {
    int hours = seconds / 3600;
    int minutes = (seconds - 3600 * hours) / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds % 60);
    return text;
}

void ItemButton::onEnter() {
    LayoutView::onEnter();
    // The key comes first: showCount, paysMoneyAtOnce and createActionButton below all look things
    // up by it.
    key_ = common::ItemTable::value(item, "key").asString();
    // Registered on every entry and dropped in onExit, so a row that is off the stage takes no
    // part in a purchase and re-entering does not leave a second observer behind.
    engine::NotificationCenter::getInstance().addObserver(
        this, [this](engine::Ref* sender) { itemBuyCallback(sender); }, "item_buy");
    if (imgItem) imgItem->setSpriteFrame(common::ItemTable::value(item, "imgPath").asString());
    if (labelItemName) labelItemName->setString(common::ItemTable::value(item, "name").asString());
    if (labelDescription) labelDescription->setString(common::ItemTable::value(item, "description").asString());
    showCount();
    // These two pay their money at once when bought, so a held count would mean nothing.
    if (paysMoneyAtOnce() && batchItemCount) batchItemCount->setVisible(false);
    createActionButton();
}

// Both the purchase observer and the countdown capture this row, so they are removed before the
// base class finishes leaving.
void ItemButton::onExit() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    unscheduleAllCallbacks();
    LayoutView::onExit();
}

void ItemButton::showCount() {
    if (labelItemCount)
        labelItemCount->setString(std::to_string(common::DataManager::getInstance().getItemCount(key_)));
}

// Picks frame, handler and enabled state from the pair of item type and list kind. Using and
// giving need at least one held piece, while buying starts enabled and is restricted afterwards by
// setSoldOut and stockCheck.
void ItemButton::createActionButton() {
    if (getChildByName(ActionButtonName)) return;  // entering the stage again keeps the first one
    using Type = engine::UIButton::TouchEventType;
    using Handler = void (ItemButton::*)(engine::Ref*, Type);
    const bool training = common::ItemTable::isTraining(item);
    const bool present = common::ItemTable::isPresent(item);
    const bool held = common::DataManager::getInstance().getItemCount(key_) >= 1;
    std::string frame;
    Handler handler = nullptr;
    bool enabled = true;
    if (training && listKind == KindHeld) {
        frame = held ? "use_button.png" : "use_button_off.png";
        handler = &ItemButton::onUse;
        enabled = held;
    } else if (training && listKind == KindShop) {
        frame = "coin_button.png";
        handler = &ItemButton::onBuyTrainig;
    } else if (present && listKind == KindShop) {
        frame = "money_button.png";
        handler = &ItemButton::onBuy;
    } else if (present && listKind == KindPresent) {
        frame = held ? "present_button.png" : "present_button_off.png";
        handler = &ItemButton::onPresent;
        enabled = held;
    }
    // Pairs with no action, such as a training item in the present list, end here without a
    // button; actionButton may then return null and its callers check for that.
    if (!handler) return;
    auto button = engine::UIButton::create(frame, "", "", engine::UIButton::TextureSource::SpriteFrame);
    button->setPosition(210, 40);
    button->setName(ActionButtonName);
    // The list's copy of the button keeps this handler, so it reaches this row.
    button->addTouchEventListener(
        [this, handler](engine::Ref* sender, Type type) { (this->*handler)(sender, type); });
    button->setEnabled(enabled);
    // Using and giving have no price to show: the button says what it does.
    if (listKind == KindHeld || listKind == KindPresent) {
        button->setTitleFontName("fonts/main.fnt");
        button->setTitleFontSize(26);
        button->setTitleColor(engine::Color3B::black());
        button->setTitleText(listKind == KindHeld ? "使用" : "送出");
    }
    addChild(button);
}

// Compares the key stored by onEnter, so the answer is false for every item until the row has
// entered.
bool ItemButton::paysMoneyAtOnce() const {
    return key_ == "training_item_100_money" || key_ == "training_item_500_money";
}

// Falls back to the item's own data while the stored key is still empty, and gives an empty string
// if the data has no key either.
std::string ItemButton::itemKey() const {
    if (!key_.empty()) return key_;
    auto key = item.find("key");
    return key != item.end() ? key->second.asString() : "";
}

// The copy beside the row is looked up first because it is the one to lock or hide when it exists;
// changing only the row's own button would leave the copy as it was.
engine::UIButton* ItemButton::actionButton() const {
    if (Node* parent = getParent())
        if (auto* copy = parent->getChildByName<engine::UIButton>(key_)) return copy;
    return getChildByName<engine::UIButton>(ActionButtonName);
}

// --- actions -------------------------------------------------------------------------------------

void ItemButton::onUse(engine::Ref*, engine::UIButton::TouchEventType type) {
    if (type != engine::UIButton::TouchEventType::Ended) return;
    common::Sounds::playSE("button");
    if (auto dialog = ItemUseDialogCreator::createLayer(item)) dialog->showPriority();
}

void ItemButton::onBuyTrainig(engine::Ref*, engine::UIButton::TouchEventType type) {
    if (type != engine::UIButton::TouchEventType::Ended) return;
    common::Sounds::playSE("button");
    if (auto dialog = ItemBuyDialogCreator::createLayer(item)) dialog->showPriority();
}

void ItemButton::onBuy(engine::Ref*, engine::UIButton::TouchEventType type) {
    if (type != engine::UIButton::TouchEventType::Ended) return;
    common::Sounds::playSE("button");
    if (auto dialog = ItemBuyDialogCreator::createLayer(item)) dialog->showPriority();
}

void ItemButton::onPresent(engine::Ref*, engine::UIButton::TouchEventType type) {
    if (type != engine::UIButton::TouchEventType::Ended) return;
    common::Sounds::playSE("button");
    if (auto dialog = ItemPresentDialogCreator::createLayer(item, charaId)) dialog->showPriority();
}

namespace {
void showCommonDialog(const char* key) {
    if (auto dialog = CommonDialogCreator::createLayer(key)) dialog->showPriority();
}
}  // namespace

// Every row on the stage hears the notification, and the sender's name decides which one acts.
// Each refusal returns before anything is deducted. After a success the order is payment, goods,
// buy time, then the row's lock and the notifications that refresh other displays.
void ItemButton::itemBuyCallback(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node || node->getName() != key_) return;
    auto& data = common::DataManager::getInstance();
    auto& center = engine::NotificationCenter::getInstance();
    // A purchase confirmed at the cap would take the price for a piece that cannot be held.
    if (!paysMoneyAtOnce() && data.getItemCount(key_) >= MaxCount) {
        // Covers the row as well as refusing, so a row that was still open at the cap is locked
        // from now on.
        setSoldOut();
        common::Sounds::playSE("dialog_ng");
        return;
    }
    if (common::ItemTable::isTraining(item)) {
        int needPoint = common::ItemTable::value(item, "needPoint").asInt();
        // Having exactly the needed points is enough: with 50 points and a price of 50 the
        // purchase goes through and leaves 0.
        if (data.getPoint() < needPoint) {
            showCommonDialog("itemTrainingBuyFailure");
            common::Sounds::playSE("dialog_ng");
            return;
        }
        data.minusPoint(needPoint);
        // The money items skip addItemCount, so their held count is not raised here and the cap
        // check above exempts them.
        if (key_ == "training_item_100_money") {
            data.addMoney(1000000);
            center.postNotification("footer_set_money");
        } else if (key_ == "training_item_500_money") {
            data.addMoney(5000000);
            center.postNotification("footer_set_money");
        } else {
            data.addItemCount(key_, 1);
            showCount();
            center.postNotification(ItemCountChanged);
        }
        data.setItemBuyTime(key_);
        // Runs after the count has gone up, so buying the 99th piece locks the row at once.
        setSoldOut();
        center.postNotification("footer_set_point");
        showCommonDialog("itemTrainingBuySuccess");
        common::Sounds::playSE("buy_item");
    } else if (common::ItemTable::isPresent(item)) {
        int price = common::ItemTable::value(item, "price").asInt();
        if (data.getMoney() < price) {
            showCommonDialog("itemPresentBuyFailure");
            common::Sounds::playSE("dialog_ng");
            return;
        }
        // During the tutorial the money is for the first date, the only way on: the club room
        // lets the player out only once it is paid.
        std::optional<int> datePrice = common::TutorialProgress::firstDatePrice();
        // The check is on what would remain. With 1000 money and a first date at 800, a present
        // for 300 leaves 700 and is refused, while one for 200 leaves exactly 800 and is allowed.
        // Once the tutorial is complete, or if there is no date price, only the price itself
        // counts.
        if (!common::TutorialProgress::isComplete() && datePrice && data.getMoney() - price < *datePrice) {
            showCommonDialog("itemPresentBuyTutorial");
            common::Sounds::playSE("dialog_ng");
            return;
        }
        data.minusMoney(price);
        data.addItemCount(key_, 1);
        showCount();
        center.postNotification(ItemCountChanged);
        data.setItemBuyTime(key_);
        // The countdown itself starts when the shop is opened next (stockCheck).
        if (hasRestockWait()) {
            if (coverDisabled) coverDisabled->setVisible(true);
            lockAction();
        }
        // Comes after the restock cover so that, when this piece also reached the cap, the cap
        // text is the one that stays on it.
        setSoldOut();
        center.postNotification("footer_set_money");
        showCommonDialog("itemPresentBuySuccess");
        common::Sounds::playSE("buy_item");
    }
}

// --- availability --------------------------------------------------------------------------------

void ItemButton::cover(const std::string& text) {
    if (coverDisabled) coverDisabled->setVisible(true);
    if (labelCover) labelCover->setString(text);
}

// Disabling stops the taps and the grey tint shows it; updateStockTime has to undo both.
void ItemButton::lockAction() {
    if (engine::UIButton* button = actionButton()) {
        button->setEnabled(false);
        button->setColor(kLockedTint);
    }
}

// Only buying stops at the cap: held pieces can always be used or given.
void ItemButton::setSoldOut() {
    // Rows for using and giving keep their button even at the cap.
    if (listKind != KindShop) return;
    if (common::DataManager::getInstance().getItemCount(key_) < MaxCount) return;
    cover("已达持有上限");
    lockAction();
}

// True only for presents whose "stock" is something other than "infinite". The functions that
// compute the end of the wait rely on this check having passed, because they read "stock" without
// testing for it.
bool ItemButton::hasRestockWait() const {
    if (!common::ItemTable::isPresent(item)) return false;
    auto stock = item.find("stock");
    if (stock == item.end()) {
        engine::log("Item.plist: the present \"%s\" has no \"stock\"; it restocks at once", key_.c_str());
        return false;
    }
    return stock->second.asString() != "infinite";
}

// A present bought at 1000 with a stock value of 3600 is back at 4600. A sum beyond the int range
// is held at the largest int, which keeps the row waiting rather than free.
int ItemButton::restockEnd() const {
    // 64-bit sum: a huge wait must not wrap into the past.
    long long end = static_cast<long long>(common::DataManager::getInstance().getItemBuyTime(key_)) +
                    item.at("stock").asInt();
    return end > 0x7fffffffLL ? 0x7fffffff : static_cast<int>(end);
}

void ItemButton::showRestockWait() {
    if (labelCover)
        labelCover->setString("补货中\n" + getDateTime(restockEnd() - common::CommFunc::getNowTime()));
}

// Starts the countdown for a shop row whose present is still waiting. Both the first display and
// the ticking depend on the stored buy time, so a list that is closed and reopened continues the
// same wait.
void ItemButton::stockCheck() {
    if (listKind != KindShop || !hasRestockWait()) return;
    // A cover already on the row, such as the cap notice, keeps its text: no countdown is started
    // that would overwrite it.
    if (coverDisabled && coverDisabled->isVisible()) return;
    // The end second itself still counts as waiting, so the display reaches "00:00:00" before the
    // row opens.
    if (restockEnd() < common::CommFunc::getNowTime()) return;
    if (coverDisabled) coverDisabled->setVisible(true);
    lockAction();
    // Shown immediately, since the first tick comes only after a second.
    showRestockWait();
    schedule([this](float dt) { updateStockTime(dt); }, kStockTimer, 1.0f);
}

// Each tick compares the end with the current time instead of counting down, so late or skipped
// ticks do not lengthen the wait.
void ItemButton::updateStockTime(float) {
    if (restockEnd() < common::CommFunc::getNowTime()) {
        unschedule(kStockTimer);
        if (coverDisabled) coverDisabled->setVisible(false);
        if (engine::UIButton* button = actionButton()) {
            button->setEnabled(true);
            button->setColor(kOpenTint);
        }
        // The button has just been opened unconditionally, so the cap is applied again for a
        // player who already holds the maximum.
        setSoldOut();
        return;
    }
    showRestockWait();
}

// Hides the button rather than disabling it, which leaves the enabled state from
// createActionButton intact: a row with no held piece is still disabled when its button reappears.
// Only the two special training items in the held list are affected.
void ItemButton::setUseEnabled(float) {
    if (listKind != KindHeld) return;
    const bool appearance = key_ == "training_item_immediately_appearance";
    if (!appearance && key_ != "training_item_fever") return;
    JobScreenState job = jobScreenState(this);
    if (!job.found) return;
    engine::UIButton* button = actionButton();
    const float height = getContentSize().height;
    // Fever is tested first, so during a fever both items show the fever text even if the place is
    // also full.
    if (job.fever) {
        cover("狂热时间中\n不能使用");
        if (!appearance && labelCover) labelCover->setPositionY(0.5f * height);
        if (button) button->setVisible(false);
    } else if (appearance && job.customers > 4) {
        // Reached with five or more customers; with four the item can still be used. Customers on
        // their way out still count, so the row opens only after they are gone from the layer.
        cover("店里已经客满");
        if (labelCover) labelCover->setPositionY(0.3f * height);
        if (button) button->setVisible(false);
    } else {
        if (coverDisabled) coverDisabled->setVisible(false);
        if (button) button->setVisible(true);
    }
}
