/*
 * Builds and runs a pop-up list of items as held items, shop or presents. The creator stores the
 * list kind, character and return kind before the layer enters, because onEnter reads them to
 * choose the footer buttons and the rows. Footer presses, a used item and a finished video arrive
 * as notifications, subscribed on entering and dropped on leaving. Changing to another list shows
 * a new layer and removes this one. In the shop, a one-second timer updates the video button from
 * the ad state and the stored finish time, and stops itself once a video can be shown.
 */
#include "Layer/ItemListLayer.h"

#include <cstdio>

#include "Ads/Adfurikun.h"
#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/ItemTable.h"
#include "Common/Sounds.h"
#include "Dialog/CoinDialog.h"
#include "Dialog/VideoDialog.h"
#include "Layer/FooterMenuLayer.h"
#include "Sprite/ItemButton.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {
constexpr const char* kShopAtlas = "atlases/Shop/shop.plist";
constexpr const char* kVideoLabel = "labelVideo";
constexpr const char* kVideoTimer = "updateVideoAdLoad";
constexpr const char* kVideoDialogTimer = "showVideoAdFinishDialog";
}  // namespace

const view::MemberTable<ItemListLayer>& ItemListLayer::members() {
    static const view::MemberTable<ItemListLayer> table = {
        view::member("labelHeader", &ItemListLayer::labelHeader),
    };
    return table;
}

engine::RefPtr<ItemListLayer> ItemListLayerCreator::createLayer(int listKind, int charaId, int returnKind) {
    return view::makeLayer<ItemListLayer, ItemListLayerLoader>("ItemListLayer", [&](ItemListLayer& l) {
        l.listKind = listKind;
        l.charaId = charaId;
        l.returnKind = returnKind;
    });
}

const char* ItemListLayer::headerText(int listKind) {
    switch (listKind) {
        case ItemButton::KindHeld:
            return "我的道具";
        case ItemButton::KindShop:
            return "商店";
        case ItemButton::KindPresent:
            return "礼物";
        default:
            return "";
    }
}

// The observers are renewed on each entry because onExit drops them. The footer and the rows are
// built once and kept when the layer enters again.
void ItemListLayer::onEnter() {
    LayoutView::onEnter();
    auto& center = engine::NotificationCenter::getInstance();
    center.addObserver(
        this, [this](engine::Ref* s) { leftBtnCallback(s); }, "item_list_footer_button_left");
    center.addObserver(
        this, [this](engine::Ref* s) { rightBtnCallback(s); }, "item_list_footer_button_right");
    center.addObserver(
        this, [this](engine::Ref* s) { closenessAddCallback(s); }, "closeness_add_header_anime");
    center.addObserver(
        this, [this](engine::Ref* s) { itemUseCallback(s); }, "training_item_use");
    center.addObserver(
        this, [this](engine::Ref* s) { videoAdCallback(s); }, "ad_movie_finish");
    // The row pictures and buttons live in the shop atlas, whichever list this is.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kShopAtlas);
    if (!footerMenu) setUpFooter();
    if (!scrollView) buildRows();
}

void ItemListLayer::setUpFooter() {
    footerMenu = FooterMenuLayerCreator::createUi("item_list_");
    if (!footerMenu) return;
    addChild(footerMenu);
    footerMenu->setLeftButtonString("返回", FooterMenuLayer::Motion::Still);
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    // The shop offers the video button only in the menu scene. Opened from a job it falls through
    // to the last branch, as the presents do, and its right button is hidden.
    if (listKind == ItemButton::KindShop && scene && scene->getSceneName() == "MenuScene") {
        setUpVideoButton();
    } else if (listKind == ItemButton::KindHeld) {
        footerMenu->setRightButtonString("商店", FooterMenuLayer::Motion::Still);
    } else if (footerMenu->buttonRight) {
        footerMenu->buttonRight->setVisible(false);
    }
}

// Turns the footer's right button into the video button. Its own title is emptied because the
// two-line caption is a separate label, which updateVideoAdLoad later finds by name and overwrites
// with the countdown.
void ItemListLayer::setUpVideoButton() {
    footerMenu->setRightButtonString("", FooterMenuLayer::Motion::Still);
    engine::ControlButton* button = footerMenu->buttonRight;
    if (!button) return;
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance().getSpriteFrameByName("coinget_button.png"))
        for (auto state : {engine::Control::State::Normal, engine::Control::State::Disabled,
                           engine::Control::State::Selected})
            button->setBackgroundSpriteFrameForState(frame, state);
    auto label =
        engine::Label::createWithBitmapFont("fonts/main.fnt", "看视频\n领硬币", engine::TextHAlignment::Center);
    label->setColor(engine::Color3B::black());
    label->setScale(0.36f);
    label->setName(kVideoLabel);
    label->setPosition(button->getContentSize().width * 0.45f, button->getContentSize().height * 0.5f);
    button->addChild(label);
    // Both the ad and the waiting time must allow a video. If either does not, the button starts
    // disabled, the caption is set at once, and the timer looks again each second. A button that
    // is ready needs no timer.
    if (!Ads::MyUnityAds::canShowVideo() || !common::DataManager::getInstance().canShowVideoAdTimeLimit()) {
        button->setEnabled(false);
        updateVideoAdLoad(0);
        schedule([this](float dt) { updateVideoAdLoad(dt); }, kVideoTimer, 1.0f);
    }
}

void ItemListLayer::buildRows() {
    engine::ValueVector items =
        common::ItemTable::entries();
    if (items.empty()) engine::log("gameInfos/Item.plist: no items to list");
    // Presents are listed by themselves. The held list and the shop take both presents and
    // training items, and entries that are neither are left out.
    auto shown = [this](const engine::ValueMap& item) {
        if (listKind == ItemButton::KindPresent) return common::ItemTable::isPresent(item);
        return common::ItemTable::isPresent(item) || common::ItemTable::isTraining(item);
    };
    // The rows are counted before they are placed, because heights are measured from the bottom of
    // the content and the first line's position depends on how many lines there are.
    int rows = 0;
    for (const engine::Value& v : items)
        if (shown(v.asValueMap())) ++rows;
    // Rounds up, so an odd last item gets its own line: 5 rows make (5 + 1) / 2 = 3 lines.
    const int lines = (rows + 1) / 2;

    const float viewHeight = engine::Director::getInstance().getWinSize().height - 300;
    scrollView = engine::ScrollView::create(engine::Size(640, viewHeight));
    scrollView->setDirection(engine::ScrollView::Direction::Vertical);
    scrollView->setPosition(20, 200);
    addChild(scrollView);
    const float contentHeight = LineHeight * lines;
    scrollView->setContentSize(engine::Size(640, contentHeight));
    if (contentHeight <= viewHeight) {
        // Short lists start at the top of the view area.
        scrollView->setPositionY(200 + viewHeight - contentHeight);
    } else {
        // Long lists too: the view would otherwise open on its last line.
        scrollView->setContentOffset(engine::Vec2(0, viewHeight - contentHeight));
    }

    int number = 0;
    // Counts down, because the first line is the highest. With three lines the tops are at 3 * 165
    // - 10 = 485, then 320, then 155. It drops only after a right-hand item, so both items of a
    // pair share one height.
    int line = lines;
    for (const engine::Value& v : items) {
        const engine::ValueMap& item = v.asValueMap();
        if (!shown(item)) continue;
        ++number;
        engine::RefPtr<ItemButton> row = ItemButtonCreator::createUi(listKind, item, charaId);
        if (!row) continue;
        row->setName("row_" + row->itemKey());  // for the script driver; the button copy takes the key
        scrollView->addChild(row);
        const bool left = number % 2 == 1;
        if (left) {
            row->setAnchorPoint(engine::Vec2(0, 1));
            row->setPosition(0, LineHeight * line - 10);
        } else {
            row->setAnchorPoint(engine::Vec2(1, 1));
            row->setPosition(RightColumnX, LineHeight * line - 10);
            --line;
        }
        auto* own = row->getChildByName<engine::UIButton>(ItemButton::ActionButtonName);
        if (!own) continue;
        // The button shown is a clone placed directly in the scroll view, and the row's own button
        // is hidden below so that only one is seen. Anything added to the button from here on must
        // go on the copy.
        engine::RefPtr<engine::UIButton> copy = own->clone();
        // The row's height as it shows in the list, so a layout may scale its picture to the line.
        copy->setPosition(left ? own->getPositionX() : own->getPositionX() + RightButtonShift,
                          row->getPositionY() - row->getBoundingBox().size.height + own->getPositionY());
        scrollView->addChild(copy);
        own->setVisible(false);
        copy->setVisible(true);
        copy->setName(row->itemKey());
        if (listKind == ItemButton::KindShop) {
            // A present costs the number in its price field, which is formatted for display. A
            // training item shows its needPoint text as it is stored.
            std::string price =
                common::ItemTable::isPresent(item)
                    ? common::CommFunc::numberFormat(common::ItemTable::value(item, "price").asInt(), "")
                    : common::ItemTable::value(item, "needPoint").asString();
            auto label = engine::Label::createWithBitmapFont("fonts/main.fnt", price);
            label->setScale(0.4f);
            label->setColor(engine::Color3B::black());
            label->setAnchorPoint(engine::Vec2(0, 0.5f));
            label->setPosition(copy->getContentSize().width * 0.4f, copy->getContentSize().height * 0.5f);
            copy->addChild(label);
        }
        row->setSoldOut();
        row->stockCheck();
        // Called once directly, since the timer below first fires a second later.
        row->setUseEnabled(0);
        // A plain pointer is enough, as the timer belongs to the row itself. A counted one would
        // make the row hold itself alive.
        ItemButton* r = row.get();
        row->schedule([r](float dt) { r->setUseEnabled(dt); }, "setUseEnabled", 1.0f);
    }
}

void ItemListLayer::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    if (labelHeader) {
        labelHeader->setScale(0.6f);
        labelHeader->setString(headerText(listKind));
    }
}

// The observers and the timer capture this as a plain pointer, so they must not outlast the
// layer's time on the stage.
void ItemListLayer::onExit() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    unschedule(kVideoTimer);
    LayoutView::onExit();
}

// The entry is null while there is no footer.
std::vector<engine::ControlButton*> ItemListLayer::backButtons() const {
    return {footerMenu ? footerMenu->buttonLeft.get() : nullptr};
}

void ItemListLayer::leftBtnCallback(engine::Ref*) {
    // Only the first press counts. A second one before the layer is gone would open the previous
    // list twice.
    if (!backEnabled) return;
    backEnabled = false;
    engine::RefPtr<ItemListLayer> keep(this);  // the footer that called may hold the last reference
    // NoReturn is 0 and lies outside the range, so such a list just closes. The reopened list gets
    // NoReturn in its turn: held items lead to the shop, closing the shop brings the held items
    // back, and closing those ends the chain.
    if (returnKind >= ItemButton::KindHeld && returnKind <= ItemButton::KindPresent)
        if (auto back = ItemListLayerCreator::createLayer(returnKind, ItemListLayerCreator::NoCharacter,
                                                          ItemListLayerCreator::NoReturn))
            back->showPriority();
    removeFromParent(false);
}

void ItemListLayer::rightBtnCallback(engine::Ref*) {
    engine::RefPtr<ItemListLayer> keep(this);
    if (listKind == ItemButton::KindHeld) {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        if (scene && scene->getSceneName() == "TrainingScene")
            if (auto shop = ItemListLayerCreator::createLayer(
                    ItemButton::KindShop, ItemListLayerCreator::NoCharacter, ItemButton::KindHeld))
                shop->showPriority();
        removeFromParent(false);
    } else if (listKind == ItemButton::KindShop) {
        // The shop stays open beneath the dialog, so it is still there to hear that the video has
        // finished.
        if (auto dialog = VideoDialogCreator::createLayer()) dialog->showPriority();
    }
}

void ItemListLayer::closenessAddCallback(engine::Ref*) {
    // Hiding may release the last reference while the notification is still being handled.
    engine::RefPtr<ItemListLayer> keep(this);
    hide();
}

void ItemListLayer::itemUseCallback(engine::Ref*) {
    engine::RefPtr<ItemListLayer> keep(this);
    hide();
}

void ItemListLayer::videoAdCallback(engine::Ref*) {
    common::Sounds::playBgm("menu", common::Sounds::Repeat::Loop);
    scheduleOnce([this](float dt) { showVideoAdFinishDialog(dt); }, 0.1f, kVideoDialogTimer);
    // Refreshes the button before the timer's first tick. Scheduling comes second because
    // updateVideoAdLoad unschedules the same timer when a video is already available.
    updateVideoAdLoad(0);
    schedule([this](float dt) { updateVideoAdLoad(dt); }, kVideoTimer, 1.0f);
}

void ItemListLayer::showVideoAdFinishDialog(float) {
    if (auto dialog = CoinDialogCreator::createLayer(1, 1)) dialog->showPriority();
}

// Runs as the timer's tick and also by direct call. When a video is available it stops the timer
// and restores the button and caption; otherwise it keeps the button disabled and writes the time
// left.
void ItemListLayer::updateVideoAdLoad(float) {
    engine::ControlButton* button = footerMenu ? footerMenu->buttonRight.get() : nullptr;
    auto* label = button ? button->getChildByName<engine::Label>(kVideoLabel) : nullptr;
    auto& data = common::DataManager::getInstance();
    if (Ads::MyUnityAds::canShowVideo() && data.canShowVideoAdTimeLimit()) {
        unschedule(kVideoTimer);
        if (button) {
            button->setEnabled(true);
            button->setColor(engine::Color3B(255, 255, 255));
        }
        if (label) label->setString("看视频\n领硬币");
        return;
    }
    // Only the video button carries this label, so in the other lists the right button is not
    // disabled. A label also proves that the button exists, which the next line relies on.
    if (!label) return;
    button->setEnabled(false);
    // 64-bit: a damaged finish time must not overflow; past the wait the figures go to zero and below.
    long long remaining = static_cast<long long>(data.getVideoAdFinishTime()) + VideoWaitSeconds -
                          common::CommFunc::getNowTime();
    char text[64];
    std::snprintf(text, sizeof text, "剩余%02lld:%02lld", remaining / 60, remaining % 60);
    label->setString(text);
}
