/*
 * Shows an item with its price and turns the player's first answer into either an "item_buy"
 * notification or a plain close. The creator's callback stores the item, onEnter reads it to fill
 * the layout, and the two handlers end the dialog. Both handlers pass through answer() first and
 * share its flag, so one dialog posts at most once.
 */
#include "Dialog/ItemBuyDialog.h"

#include "Common/ItemTable.h"
#include "Dialog/ItemDialogLook.h"

#include "Common/ButtonCaption.h"
#include "Common/CommFunc.h"
#include "Common/Sounds.h"
#include "engine/events/NotificationCenter.h"

const view::MemberTable<ItemBuyDialog>& ItemBuyDialog::members() {
    static const view::MemberTable<ItemBuyDialog> table = {
        view::member("labelItemName", &ItemBuyDialog::labelItemName),
        view::member("labelText", &ItemBuyDialog::labelText),
        view::member("imgItem", &ItemBuyDialog::imgItem),
        view::member("btnYes", &ItemBuyDialog::btnYes),
        view::member("btnNo", &ItemBuyDialog::btnNo),
    };
    return table;
}

const view::ControlSelectorTable<ItemBuyDialog>& ItemBuyDialog::controlSelectors() {
    static const view::ControlSelectorTable<ItemBuyDialog> table = {
        view::selector("onYes", &ItemBuyDialog::onYes),
        view::selector("onNo", &ItemBuyDialog::onNo),
    };
    return table;
}

engine::RefPtr<ItemBuyDialog> ItemBuyDialogCreator::createLayer(const engine::ValueMap& item) {
    return view::makeLayer<ItemBuyDialog, ItemBuyDialogLoader>("ItemBuyDialog",
                                                               [&](ItemBuyDialog& d) { d.item = item; });
}

std::string ItemBuyDialog::priceText(const engine::ValueMap& item) {
    // The kind of item decides which field is read: "price" for a present, "needPoint" for
    // anything else. A needPoint of 1500 therefore reads "1500硬币", with no separator.
    if (common::ItemTable::isPresent(item))
        return common::CommFunc::numberFormat(common::ItemTable::value(item, "price").asInt(), "") +
               "金钱\n要购买吗？";
    // Coin prices are small and shown as the plain number.
    return std::to_string(common::ItemTable::value(item, "needPoint").asInt()) + "硬币\n要购买吗？";
}

void ItemBuyDialog::onEnter() {
    LayoutView::onEnter();
    ItemDialogLook{labelItemName.get(), labelText.get(), imgItem.get(), btnYes.get(), btnNo.get()}.show(
        item, priceText(item), ItemDialogLook::Question::Centred);
}

bool ItemBuyDialog::answer() {
    return common::answerOnce(answered_, {btnYes.get(), btnNo.get()});
}

void ItemBuyDialog::onYes(engine::Ref*, engine::ControlEvent) {
    // A second tap, or Yes after No, stops here before any sound or post.
    if (!answer()) return;
    common::Sounds::playSE("ok");
    engine::RefPtr<ItemBuyDialog> keep(this);  // a row's result dialog may be opened meanwhile
    auto payload = engine::Node::create();
    // The node's name carries the item's key, which is all a listener receives to find the item
    // by.
    payload->setName(common::ItemTable::value(item, "key").asString());
    engine::NotificationCenter::getInstance().postNotification("item_buy", payload);
    hide();
}

void ItemBuyDialog::onNo(engine::Ref*, engine::ControlEvent) {
    if (!answer()) return;
    common::Sounds::playSE("cancel");
    hide();
}
