/*
 * Lists the characters whose chat thread is open and leads on to the other tab, the share dialog
 * or the menu. The mode passed to createScene has to be in place before onEnter runs, since the
 * title, the disabled tab item and the rows are all chosen from it there. Rows are built once per
 * entry from the character plist and the stored thread logs, and nothing refreshes them
 * afterwards. Changing tab therefore replaces the whole scene with a new one in the other mode.
 */
#include "Scene/TalkListScene.h"

#include "Common/BackButton.h"
#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/TalkThread.h"
#include "Common/Sounds.h"
#include "Ext/GoogleAnalytics.h"
#include "Ext/SnsShare.h"
#include "Scene/MenuScene.h"
#include "Sprite/TalkListBase.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/MenuItem.h"

// Built on the first call and shared from then on. The code below tests each of these four members
// for null before use, so a layout that leaves one unbound loses only that part of the screen.
const view::MemberTable<TalkListScene>& TalkListScene::members() {
    static const view::MemberTable<TalkListScene> table = {
        view::member("labelTitle", &TalkListScene::labelTitle),
        view::member("labelBack", &TalkListScene::labelBack),
        view::member("characters", &TalkListScene::characters),
        view::member("menus", &TalkListScene::menus),
    };
    return table;
}

const view::ControlSelectorTable<TalkListScene>& TalkListScene::controlSelectors() {
    static const view::ControlSelectorTable<TalkListScene> table = {
        view::selector("onBack", &TalkListScene::onBack)};
    return table;
}

const view::MenuSelectorTable<TalkListScene>& TalkListScene::menuSelectors() {
    static const view::MenuSelectorTable<TalkListScene> table = {
        view::selector("onMenu", &TalkListScene::onMenu)};
    return table;
}

engine::RefPtr<engine::Scene> TalkListScene::createScene(int mode) {
    return view::makeScene<TalkListScene, TalkListSceneLoader>(
        "TalkListScene", [mode](TalkListScene& list) { list.mode = mode; });
}

// A character with no rule stays closed rather than open. With storyNo 3 and count 2, one logged
// view gives 1 >= 2 and no row; the second view opens it.
bool TalkListScene::isTalkEnabled(const engine::ValueMap& characterInfo) {
    auto rule = characterInfo.find("talkEnableStoryNo");
    if (rule == characterInfo.end()) return false;
    const engine::ValueMap& r = rule->second.asValueMap();
    int id = engine::valueAt(characterInfo, "id").asInt();
    int storyNo = engine::valueAt(r, "storyNo").asInt();
    return common::DataManager::getInstance().getCharaStoryCountLog(id, storyNo) >=
           engine::valueAt(r, "count").asInt();
}

TalkListScene::LastTalk TalkListScene::getLastTalk(const engine::ValueMap& thread) {
    // The same newest post the thread shows at its bottom; player and character posts alike.
    common::TalkPost newest = common::newestTalkPost(thread);
    // A null record means there is no newest post, and the row then gets empty strings instead of
    // a stale or default time.
    if (!newest.record) return {};
    const engine::ValueMap& post = *newest.record;
    return {engine::valueAt(post, "contents").asString(),
            common::CommFunc::formatUnixtime(engine::valueAt(post, "post_timestamp").asInt(), "%H:%M")};
}

void TalkListScene::onEnter() {
    LayoutView::onEnter();
    Ext::GoogleAnalytics::trackView("谈话场景一览");
    if (labelTitle) labelTitle->setScale(0.6f);
    if (labelBack) labelBack->setScale(0.6f);
    // The disabled tab item marks the tab shown.
    int currentTab = mode == ModeTalk ? 2 : 1;
    if (labelTitle) labelTitle->setString(mode == ModeTalk ? "聊天" : "好友");
    if (menus)
        if (auto* item = dynamic_cast<engine::MenuItem*>(menus->getChildByTag(currentTab)))
            item->setEnabled(false);
    addRows();
}

void TalkListScene::addRows() {
    engine::ValueMap table =
        engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Character.plist");
    // Top edge of the next row. Rows are anchored at their top left and y falls by each row's
    // height, so rows 120 high sit at 0, -120 and -240.
    float y = 0;
    for (int id = 1; id <= 5; ++id) {
        auto entry = table.find(std::to_string(id));
        // Skipped characters leave y alone, so the rows close up without a gap.
        if (entry == table.end()) continue;
        const engine::ValueMap& info = entry->second.asValueMap();
        if (!isTalkEnabled(info)) continue;

        LastTalk last = getLastTalk(common::DataManager::getInstance().getTalkLogMap(id));
        auto row = TalkListBaseCreator::createUi(mode, info);
        if (!row) continue;
        row->setAnchorPoint(engine::Vec2(0, 1));
        row->setPositionY(y);
        row->setLastTalk(last.text, engine::Size(410, 30));
        if (row->labelLastTalkDate) row->labelLastTalkDate->setString(last.time);
        // Found by the script driver as "talkRow1" … "talkRow5".
        row->setName("talkRow" + std::to_string(id));
        if (characters) characters->addChild(row);
        y -= row->getContentSize().height;
    }
}

void TalkListScene::onExit() {
    unscheduleAllCallbacks();
    LayoutView::onExit();
}

// Dispatches on the node tag of the tapped item. Tags 1 and 2 rebuild this screen in the given
// mode, and a sender that is not a Node is ignored after the sound.
void TalkListScene::onMenu(engine::Ref* sender) {
    common::Sounds::playSE("button");
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item) return;
    auto& director = engine::Director::getInstance();
    switch (item->getTag()) {
        case 1:
            director.replaceScene(createScene(ModeFriends));
            break;
        case 2:
            director.replaceScene(createScene(ModeTalk));
            break;
        case 3:
            Ext::SnsShare::showTweetDialog(
                common::CommFunc::getShareText(common::CommFunc::getShareTemplate()), "twitter_image.jpg");
            break;
        case 4:
            goToMenu();
            break;
        default:
            engine::log("TalkListScene::onMenu: tag %d has no action", item->getTag());
            break;
    }
}

void TalkListScene::onBack(engine::Ref*, engine::ControlEvent) {
    common::Sounds::playSE("button");
    goToMenu();
}

void TalkListScene::goToMenu() {
    engine::Director::getInstance().replaceScene(MenuScene::createScene());
}

// Hands the key to the on-screen back button instead of calling goToMenu, so both ways out share
// one path.
bool TalkListScene::onBackKey() {
    common::BackButton::press(getChildByName<engine::ControlButton>("btnBack"));
    return true;
}
