/*
 * Runs the use of an item in two steps: Yes confirms and swaps the answer buttons for the close
 * button, and Close then announces the use and ends the dialog. Two flags hold the state: used_ is
 * set by Yes, closed_ by whichever handler ends the dialog. No is accepted only while neither is
 * set, and it ends the dialog without a notification.
 */
#include "Dialog/ItemUseDialog.h"

#include "Common/ItemTable.h"
#include "Dialog/ItemDialogLook.h"

#include "Common/ButtonCaption.h"
#include "Common/Sounds.h"
#include "engine/events/NotificationCenter.h"

const view::MemberTable<ItemUseDialog>& ItemUseDialog::members() {
    static const view::MemberTable<ItemUseDialog> table = {
        view::member("labelText", &ItemUseDialog::labelText),
        view::member("imgItem", &ItemUseDialog::imgItem),
        view::member("btnYes", &ItemUseDialog::btnYes),
        view::member("btnNo", &ItemUseDialog::btnNo),
        view::member("btnClose", &ItemUseDialog::btnClose),
    };
    return table;
}

const view::ControlSelectorTable<ItemUseDialog>& ItemUseDialog::controlSelectors() {
    static const view::ControlSelectorTable<ItemUseDialog> table = {
        view::selector("onYes", &ItemUseDialog::onYes),
        view::selector("onNo", &ItemUseDialog::onNo),
        view::selector("onUseClose", &ItemUseDialog::onUseClose),
    };
    return table;
}

engine::RefPtr<ItemUseDialog> ItemUseDialogCreator::createLayer(const engine::ValueMap& item) {
    return view::makeLayer<ItemUseDialog, ItemUseDialogLoader>("ItemUseDialog",
                                                               [&](ItemUseDialog& d) { d.item = item; });
}

void ItemUseDialog::onEnter() {
    LayoutView::onEnter();
    // The use dialog names no item: only the question.
    ItemDialogLook{nullptr, labelText.get(), imgItem.get(), btnYes.get(), btnNo.get()}.show(
        item, "要使用道具吗？", ItemDialogLook::Question::Centred);
    // The close button appears only after Yes; the caption must not show it before.
    bool closeShown = btnClose && btnClose->isVisible();
    common::setButtonCaption(btnClose, "关闭");
    // Puts back the visibility read before captioning instead of forcing it off, so the layout's
    // own setting decides.
    if (btnClose) btnClose->setVisible(closeShown);
}

void ItemUseDialog::disableAll() {
    for (engine::ControlButton* b : {btnYes.get(), btnNo.get(), btnClose.get()})
        if (b) b->setEnabled(false);
}

void ItemUseDialog::onYes(engine::Ref*, engine::ControlEvent) {
    // After the first Yes used_ stays set, so a repeated tap cannot replay the sounds, and a late
    // No is ignored as well.
    if (used_ || closed_) return;
    used_ = true;
    common::Sounds::playSE("ok");
    if (labelText) labelText->setString("道具已经用上了！\n点「关闭」后生效。");
    for (engine::ControlButton* b : {btnYes.get(), btnNo.get()})
        if (b) {
            b->setEnabled(false);
            b->setVisible(false);
        }
    if (btnClose) btnClose->setVisible(true);
    // The item's own sound is optional; the check comes first because at() needs the key to exist.
    if (common::ItemTable::has(item, "se")) common::Sounds::playSE(item.at("se").asString());
}

void ItemUseDialog::onUseClose(engine::Ref*, engine::ControlEvent) {
    // Only closed_ is tested, since used_ is already set when Close follows Yes.
    if (closed_) return;
    closed_ = true;
    common::Sounds::playSE("cancel");
    disableAll();
    // The extra reference keeps this dialog alive through the post, so that hide() still has a
    // valid object to work on.
    engine::RefPtr<ItemUseDialog> keep(this);  // the item list closes on the same notification
    auto payload = engine::Node::create();
    payload->setName(common::ItemTable::value(item, "key").asString());
    // Posting here rather than in onYes is what makes the item take effect on closing, as the text
    // shown after Yes tells the player.
    engine::NotificationCenter::getInstance().postNotification("training_item_use", payload);
    hide();
}

void ItemUseDialog::onNo(engine::Ref*, engine::ControlEvent) {
    if (used_ || closed_) return;
    closed_ = true;
    common::Sounds::playSE("cancel");
    disableAll();
    hide();
}
