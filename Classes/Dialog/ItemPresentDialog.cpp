/*
 * Asks whether to give an item to one character and, on Yes, carries out the gift itself. The
 * creator's callback stores the item and the character id, which onEnter and onYes then read. Yes
 * looks up the gain for that character, updates the stored data, and only then posts the gain for
 * display. answer() guards both handlers, so a gift cannot be counted twice.
 */
#include "Dialog/ItemPresentDialog.h"

#include "Common/ItemTable.h"
#include "Dialog/ItemDialogLook.h"

#include "Common/ButtonCaption.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"

const view::MemberTable<ItemPresentDialog>& ItemPresentDialog::members() {
    static const view::MemberTable<ItemPresentDialog> table = {
        view::member("labelItemName", &ItemPresentDialog::labelItemName),
        view::member("labelText", &ItemPresentDialog::labelText),
        view::member("imgItem", &ItemPresentDialog::imgItem),
        view::member("btnYes", &ItemPresentDialog::btnYes),
        view::member("btnNo", &ItemPresentDialog::btnNo),
    };
    return table;
}

const view::ControlSelectorTable<ItemPresentDialog>& ItemPresentDialog::controlSelectors() {
    static const view::ControlSelectorTable<ItemPresentDialog> table = {
        view::selector("onYes", &ItemPresentDialog::onYes),
        view::selector("onNo", &ItemPresentDialog::onNo),
    };
    return table;
}

engine::RefPtr<ItemPresentDialog> ItemPresentDialogCreator::createLayer(const engine::ValueMap& item,
                                                                        int charaId) {
    return view::makeLayer<ItemPresentDialog, ItemPresentDialogLoader>("ItemPresentDialog",
                                                                       [&](ItemPresentDialog& d) {
                                                                           d.item = item;
                                                                           d.charaId = charaId;
                                                                       });
}

// The height is measured down from the top of the window, so the distance to the top edge stays
// the same on taller screens: a window height of 1136 gives y = 900.
engine::Vec2 ItemPresentDialog::heartsStart() {
    return engine::Vec2(550, engine::Director::getInstance().getWinSize().height - 236);
}

void ItemPresentDialog::onEnter() {
    LayoutView::onEnter();
    ItemDialogLook{labelItemName.get(), labelText.get(), imgItem.get(), btnYes.get(), btnNo.get()}.show(
        item, "要送礼吗？", ItemDialogLook::Question::AsLaidOut);
}

bool ItemPresentDialog::answer() {
    return common::answerOnce(answered_, {btnYes.get(), btnNo.get()});
}

void ItemPresentDialog::onYes(engine::Ref*, engine::ControlEvent) {
    if (!answer()) return;
    common::Sounds::playSE("ok");
    const std::string key = common::ItemTable::value(item, "key").asString();
    const std::string chara = std::to_string(charaId);
    const engine::ValueMap& effects = common::ItemTable::value(item, "characterEffect").asValueMap();
    // The effects are keyed by the character id written as text, so charaId 3 looks for "3".
    auto effect = effects.find(chara);
    if (effect == effects.end()) {
        // A content error: giving nothing is better than taking the present for nothing.
        engine::log("Item.plist: \"%s\" has no characterEffect for character %s; the present is kept",
                    key.c_str(), chara.c_str());
        // answer() has already used up both buttons, so the dialog has to close here too;
        // otherwise it would stay open with no answer left to give.
        hide();
        return;
    }
    int amount = effect->second.asInt();
    auto& data = common::DataManager::getInstance();
    // Both changes come before the notification, so a listener that reads the data finds the new
    // closeness and item count.
    data.addCloseness(charaId, amount);
    data.minusItemCount(key, 1);

    engine::RefPtr<ItemPresentDialog> keep(this);  // the item list closes on the same notification
    auto payload = engine::Node::create();
    payload->setName(chara);
    // The tag holds the gain from this present, not the character's new total; the name holds the
    // character id as text.
    payload->setTag(amount);
    payload->setPosition(heartsStart());
    engine::NotificationCenter::getInstance().postNotification("closeness_add_header_anime", payload);
    hide();
}

void ItemPresentDialog::onNo(engine::Ref*, engine::ControlEvent) {
    if (!answer()) return;
    common::Sounds::playSE("cancel");
    hide();
}
