/*
 * Shows how many coins were granted and adds them to the player's points. The creator sets titleNo
 * and coins, onEnter turns them into a title and a text, and onEnterTransitionDidFinish does the
 * crediting; the button only closes the dialog.
 */
#include "Dialog/CoinDialog.h"

#include "Common/ButtonCaption.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "engine/events/NotificationCenter.h"

const view::MemberTable<CoinDialog>& CoinDialog::members() {
    static const view::MemberTable<CoinDialog> table = {
        view::member("labelText", &CoinDialog::labelText),
        view::member("titles", &CoinDialog::titles),
        view::member("btnNo", &CoinDialog::btnNo),
    };
    return table;
}

const view::ControlSelectorTable<CoinDialog>& CoinDialog::controlSelectors() {
    static const view::ControlSelectorTable<CoinDialog> table = {view::selector("onNo", &CoinDialog::onNo)};
    return table;
}

engine::RefPtr<CoinDialog> CoinDialogCreator::createLayer(int titleNo, int coins) {
    return view::makeLayer<CoinDialog, CoinDialogLoader>("CoinDialog", [&](CoinDialog& d) {
        d.titleNo = titleNo;
        d.coins = coins;
    });
}

void CoinDialog::onEnter() {
    LayoutView::onEnter();
    if (labelText) labelText->setScale(0.5f);
    // The titles are told apart by tag; a number without a matching child shows no title.
    if (titles)
        if (engine::Node* title = titles->getChildByTag(titleNo)) title->setVisible(true);
    if (labelText) labelText->setString("获得" + std::to_string(coins) + "枚硬币！");
    common::setButtonCaption(btnNo, "关闭");
}

void CoinDialog::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    // Credited once, as soon as the dialog is fully on screen, whether or not it is closed.
    if (credited_) return;
    // Set before crediting, so entering the dialog again cannot add the coins a second time.
    credited_ = true;
    common::DataManager::getInstance().addPoint(coins);
    // Posted after addPoint, so that a listener reading the points finds the new total.
    engine::NotificationCenter::getInstance().postNotification("footer_set_point");
}

void CoinDialog::onNo(engine::Ref*, engine::ControlEvent) {
    common::Sounds::playSE("cancel");
    // Keeps a second tap from calling hide again.
    if (btnNo) btnNo->setEnabled(false);
    hide();
}
