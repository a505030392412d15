/*
 * Runs the hub screen. Entering it registers for notifications, loads the atlas and the button
 * table, then captions the buttons and notes which are locked. A press arrives in onMenu, which
 * checks the tutorial step and the lock before running the action kept for that button. The
 * button's tag ties this together: it is the key in gameInfos/Menu.plist, in the lock and tutorial
 * checks, in lockedButtons_ and in menuActions, so a renumbered button must change in all of them.
 * What opens over the menu by itself, the tutorial overlay or the daily coins, waits until the
 * transition has finished.
 */
#include "Scene/MenuScene.h"

#include <functional>
#include <map>

#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/JobUnlock.h"
#include "Common/ScreenPrefetch.h"
#include "Common/Sounds.h"
#include "Common/TalkBadge.h"
#include "Common/TutorialProgress.h"
#include "Dialog/CoinDialog.h"
#include "Dialog/CommonDialog.h"
#include "Ext/GoogleAnalytics.h"
#include "Ext/SnsShare.h"
#include "Layer/FooterMenuLayer.h"
#include "Layer/ItemListLayer.h"
#include "Layer/SettingLayer.h"
#include "Layer/TutorialLayer.h"
#include "Scene/CharacterRoomScene.h"
#include "Scene/HelpScene.h"
#include "Scene/TalkListScene.h"
#include "Scene/TrainingScene.h"
#include "Sprite/ItemButton.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/store/KeyValueStore.h"
#include "engine/textures/PicturePrefetch.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {

// Replaces the running scene instead of stacking on it, so the menu is not kept underneath and
// coming back means building a new one.
void openScene(engine::RefPtr<engine::Scene> scene) {
    engine::Director::getInstance().replaceScene(scene);
}

// Frees what no picture on screen uses beyond the texture budget (the least recently used
// first); an atlas partly dropped is read whole again next time.
void purgeCaches() { engine::Director::getInstance().purgeCachedData(); }

void share() {
    Ext::SnsShare::showTweetDialog(common::CommFunc::getShareText(common::CommFunc::getShareTemplate()),
                                   "twitter_image.jpg");
}

// What each menu button opens, by tag. A tag without a line does nothing.
const std::map<int, std::function<void()>>& menuActions() {
    // Built once, on the first press. The lambdas capture nothing, so the table can outlive any
    // one MenuScene, and a scene or layer is created only when its entry is called.
    static const std::map<int, std::function<void()>> actions = {
        {1, [] { openScene(CharacterRoomScene::createScene()); }},
        {2,
         [] {
             // The shop and the settings open as layers over the menu, which therefore stays the
             // running scene; a layer that could not be created is skipped.
             if (auto items = ItemListLayerCreator::createLayer(
                     ItemButton::KindShop, ItemListLayerCreator::NoCharacter, ItemListLayerCreator::NoReturn))
                 items->showPriority();
         }},
        {3, [] { share(); }},
        {4, [] { openScene(TalkListScene::createScene(1)); }},
        {5, [] { openScene(TrainingScene::createScene(1)); }},
        {6, [] { openScene(TrainingScene::createScene(2)); }},
        {7, [] { openScene(TrainingScene::createScene(3)); }},
        {8, [] { openScene(TrainingScene::createScene(4)); }},
        {9, [] { openScene(HelpScene::createScene()); }},
        {10,
         [] {
             if (auto settings = SettingLayerCreator::createLayer()) settings->showPriority();
         }},
    };
    return actions;
}

}  // namespace

engine::RefPtr<engine::Scene> MenuScene::createScene() {
    return view::makeScene<MenuScene, MenuSceneLoader>("MenuScene", nullptr);
}

const view::MemberTable<MenuScene>& MenuScene::members() {
    static const view::MemberTable<MenuScene> table = {
        view::member("menus", &MenuScene::menus),
        view::member("labelTalkBadge", &MenuScene::labelTalkBadge),
        view::member("imgTalkBadge", &MenuScene::imgTalkBadge),
    };
    return table;
}

const view::ControlSelectorTable<MenuScene>& MenuScene::controlSelectors() {
    // One handler is listed for the buttons, and onMenu tells them apart by the sender's tag.
    static const view::ControlSelectorTable<MenuScene> table = {view::selector("onMenu", &MenuScene::onMenu)};
    return table;
}

// Asked only for buttons whose table entry has "enableCheckKey". Giving that key to another button
// without adding a case here leaves it locked for good, because the default is false.
bool MenuScene::isUnlocked(int tag) {
    // The locked buttons are the jobs 3 and 4, at tags 7 and 8.
    switch (tag) {
        case 7:
            return common::JobUnlock::isPlaceOpen(3);
        case 8:
            return common::JobUnlock::isPlaceOpen(4);
        default:
            return false;
    }
}

// During the three steps named here a single button answers: tag 5 opens job 1, tag 6 opens job 2
// and tag 1 the character room. Any other step lets every button through, so a player resumed
// elsewhere in the tutorial is not stuck on the menu.
bool MenuScene::tutorialAllows(int tag) {
    using common::TutorialProgress;
    if (TutorialProgress::isComplete()) return true;
    switch (TutorialProgress::step()) {
        case TutorialProgress::FirstJobStep:
            return tag == 5;
        case TutorialProgress::SecondJobStep:
            return tag == 6;
        case TutorialProgress::RoomStep:
            return tag == 1;
        default:
            return true;
    }
}

void MenuScene::onEnter() {
    LayoutView::onEnter();
    Ext::GoogleAnalytics::trackView("メニューシーン");
    if (auto* running = engine::Director::getInstance().getRunningScene()) running->setSceneName("MenuScene");
    // The observers are registered under this object, which lets onExit drop them all with one
    // call. Three of the lambdas hold a bare this, so they must not outlive the scene.
    auto& center = engine::NotificationCenter::getInstance();
    center.addObserver(
        this, [this](engine::Ref* o) { footerButtonRightCallback(o); }, "footer_button_right");
    center.addObserver(
        this, [this](engine::Ref* o) { footerButtonLeftCallback(o); }, "footer_button_left");
    center.addObserver(
        this, [this](engine::Ref* o) { reviewGrantCallback(o); }, "review_grant");
    center.addObserver(
        this, [](engine::Ref*) { engine::Director::getInstance().quit(); }, "quitGame");
    // The atlas and the table must both be loaded before setUpButtons, which finds its unlocked
    // pictures by frame name and its captions in menuTable.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlases/Menu/menu.plist");
    menuTable = engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Menu.plist");
    setUpButtons();
    setUpBadge();
    // The footer is kept in a field, so entering the same object again does not add a second one.
    if (!footer) {
        footer = FooterMenuLayerCreator::createUi();
        if (footer) addChild(footer);
    }
}

// Matches each button under menus with its table entry by the tag written as text: tag 7 reads the
// entry "7". Children that are not buttons are passed over, and a button without a usable entry is
// logged and left without a caption.
void MenuScene::setUpButtons() {
    if (!menus) return;
    for (const auto& child : menus->getChildren()) {
        auto* button = dynamic_cast<engine::ControlButton*>(child.get());
        if (!button) continue;
        auto found = menuTable.find(std::to_string(button->getTag()));
        if (found == menuTable.end() || found->second.getType() != engine::Value::Type::Map) {
            engine::log("gameInfos/Menu.plist: no entry for the menu button %d", button->getTag());
            continue;
        }
        const engine::ValueMap& entry = found->second.asValueMap();
        auto name = entry.find("name");
        auto caption = engine::Label::createWithBitmapFont("fonts/main.fnt",
                                                           name != entry.end() ? name->second.asString() : "",
                                                           engine::TextHAlignment::Center);
        caption->setScale(0.42f);
        caption->setColor(engine::Color3B::black());
        // Half the button's width centres the caption, and the negative height puts it below the
        // button's lower edge.
        caption->setPosition(button->getContentSize().width / 2, -21);
        button->addChild(caption);
        // Buttons without the key are finished here: they keep their normal picture and never
        // enter lockedButtons_.
        if (!entry.count("enableCheckKey")) continue;
        if (!isUnlocked(button->getTag())) {
            // Shown locked (its normal picture is the locked one) but still pressable, so that a
            // tap can say what opens it.
            lockedButtons_.insert(button->getTag());
            continue;
        }
        auto picture = entry.find("enableSpriteFramePath");
        std::string frameName = picture != entry.end() ? picture->second.asString() : "";
        // If the frame is missing, the button keeps its locked look but still works, since it was
        // not put into lockedButtons_.
        if (auto* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName))
            button->setBackgroundSpriteFrameForState(frame, engine::Control::State::Normal);
        else
            engine::log("gameInfos/Menu.plist: the unlocked picture \"%s\" is not in the menu atlas",
                        frameName.c_str());
    }
}

void MenuScene::setUpBadge() {
    common::showTalkBadge(imgTalkBadge, labelTalkBadge);
}

void MenuScene::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    // The menu has no left or right actions of its own.
    if (footer) {
        // The footer can exist without either arrow, so each is checked by itself.
        if (footer->buttonLeft) footer->buttonLeft->setVisible(false);
        if (footer->buttonRight) footer->buttonRight->setVisible(false);
    }
    common::Sounds::playBgm("menu", common::Sounds::Repeat::Loop);
    // Where the menu's buttons lead most: the club room, the jobs, the chat threads.
    common::prefetchScreens({"CharacterRoomScene", "HeaderLayer", "TrainingScene", "TalkListScene"});
    // Fetches the pictures of jobs 1 and 2 ahead; jobs 3 and 4, which can be locked, are left to
    // load when opened.
    for (int place : {1, 2}) engine::prefetchContent(TrainingScene::placePictures(place));
    auto& data = common::DataManager::getInstance();
    // While the tutorial is unfinished the daily bonus is neither marked nor shown, so this visit
    // does not use it up.
    if (!common::TutorialProgress::isComplete()) {
        // A step of another screen (a game resumed off the highlighted path) is not shown here.
        if (common::TutorialProgress::isStepOn(common::TutorialProgress::Screen::Menu))
            if (auto overlay = TutorialLayerCreator::createUi()) addChild(overlay);
    } else if (!data.isGrantDailyBonus()) {
        // Marked first, so the bonus cannot be granted twice whatever happens to the dialog.
        data.setGrantDailyBonus(true);
        if (auto bonus = CoinDialogCreator::createLayer(3, 3)) bonus->showPriority();
    }
}

// Observers and timers go before the base class leaves the scene, so no notification or callback
// reaches a menu that is no longer shown.
void MenuScene::onExit() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    unscheduleAllCallbacks();
    LayoutView::onExit();
}

void MenuScene::onMenu(engine::Ref* sender, engine::ControlEvent) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    int tag = button ? button->getTag() : engine::Node::InvalidTag;
    engine::log("MenuScene::onMenu tag:%d", tag);
    // A button the tutorial holds back is ignored without a sound, and this comes before the lock
    // check so that no lock dialog opens over the tutorial.
    if (!tutorialAllows(tag)) return;
    // Returns before "tutorial_next" is posted, so tapping a locked job cannot move the tutorial
    // on.
    if (lockedButtons_.count(tag)) {
        explainLock(tag);
        return;
    }
    // Only the menu's own steps move on here; at any other step (a game resumed off the
    // highlighted path) the menu's buttons simply work.
    if (!common::TutorialProgress::isComplete() &&
        common::TutorialProgress::isStepOn(common::TutorialProgress::Screen::Menu))
        engine::NotificationCenter::getInstance().postNotification("tutorial_next");
    common::Sounds::playSE("button");
    // Done before the action runs, so that room is made before the next screen loads its pictures.
    purgeCaches();
    // The sound has already played by now, so a tag without an entry still clicks but opens
    // nothing.
    auto action = menuActions().find(tag);
    if (action != menuActions().end()) action->second();
}

void MenuScene::explainLock(int tag) {
    common::Sounds::playSE("dialog_ng");
    // Tags 5 to 8 are jobs 1 to 4; "jobLocked3" and "jobLocked4" say what opens them.
    if (auto dialog = CommonDialogCreator::createLayer("jobLocked" + std::to_string(tag - 4)))
        dialog->showPriority();
}

// Only logs, as does its left counterpart: the menu hides both footer arrows once its transition
// has finished.
void MenuScene::footerButtonRightCallback(engine::Ref*) {
    engine::log("MenuScene::footerButtonRightCallback");
}

bool MenuScene::onBackKey() {
    // False leaves the key unhandled where the program cannot quit. Otherwise the key counts as
    // handled even if the dialog could not be made; quitting itself happens in the "quitGame"
    // observer set up in onEnter.
    if (!engine::Director::getInstance().canQuit()) return false;
    if (auto ask = CommonDialogCreator::createLayer("quitGame")) ask->showPriority();
    return true;
}

void MenuScene::footerButtonLeftCallback(engine::Ref*) {
    engine::log("MenuScene::footerButtonLeftCallback");
}

void MenuScene::reviewGrantCallback(engine::Ref*) {
    engine::log("MenuScene::reviewGrantCallback");
    // The delay is an action of this scene, and its callback captures nothing. The money is
    // refreshed before the thanks dialog covers the screen.
    runAction(engine::Sequence::make(engine::DelayTime::create(0.5f), engine::CallFunc::create([] {
                                         engine::NotificationCenter::getInstance().postNotification(
                                             "money_update");
                                         if (auto thanks = CommonDialogCreator::createLayer("review_thanks"))
                                             thanks->showPriority();
                                     })));
}
