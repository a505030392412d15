#include "Scene/TalkScene.h"

#include <algorithm>
#include <utility>

#include "Ads/AdManager.h"
#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Ext/GoogleAnalytics.h"
#include "Scene/TalkListScene.h"
#include "Sprite/TalkCharacter.h"
#include "Sprite/TalkPlayer.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/scene/TransitionSlideIn.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {
constexpr const char* TalkAtlas = "atlases/Talk/talk.plist";
constexpr const char* SystemFont = "HiraKaku-W3";
}  // namespace

const view::MemberTable<TalkScene>& TalkScene::members() {
    static const view::MemberTable<TalkScene> table = {
        view::member("labelTitle", &TalkScene::labelTitle),
        view::member("labelBack", &TalkScene::labelBack),
        view::member("footer", &TalkScene::footer),
    };
    return table;
}

const view::ControlSelectorTable<TalkScene>& TalkScene::controlSelectors() {
    static const view::ControlSelectorTable<TalkScene> table = {
        view::selector("onBack", &TalkScene::onBack),
        view::selector("onInputText", &TalkScene::onInputText),
        view::selector("onTweet", &TalkScene::onTweet),
    };
    return table;
}

engine::RefPtr<engine::Scene> TalkScene::createScene(const engine::ValueMap& characterInfo) {
    return view::makeScene<TalkScene, TalkSceneLoader>("TalkScene", [&](TalkScene& talk) {
        talk.characterInfo = characterInfo;
        talk.charaId = engine::valueAt(characterInfo, "id").asInt();
    });
}

void TalkScene::onEnter() {
    LayoutView::onEnter();
    Ext::GoogleAnalytics::trackView("谈话场景");
    engine::NotificationCenter::getInstance().addObserver(
        this, [this](engine::Ref* o) { finishScreenShotCallback(o); }, "screen_shot_image_finish");
    Ads::AdManager::hideBanner();
    Ads::AdManager::showStoryBanner();

    if (labelTitle) {
        labelTitle->setScale(0.6f);
        labelTitle->setString(engine::valueAt(characterInfo, "name").asString());
    }
    if (labelBack) labelBack->setScale(0.6f);
    // The day separators' frame lives in the chat atlas.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(TalkAtlas);
    if (!editBox) createEditBox();

    engine::ValueMap scripts = engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Talk.plist");
    talkInfo = engine::valueAt(scripts, std::to_string(charaId)).asValueMap();
}

void TalkScene::createEditBox() {
    editBox =
        engine::EditBox::create(engine::Size(510, 95), engine::Scale9Sprite::create("spacer.png").get());
    editBox->setPosition(395, 40.3f);
    editBox->setFont(SystemFont, 32);
    editBox->setFontColor(engine::Color3B(0, 0, 0));
    editBox->setReturnType(engine::EditBox::ReturnType::Send);
    editBox->setInputMode(engine::EditBox::InputMode::SingleLine);
    editBox->setPlaceHolder("想对他说点什么？");
    editBox->setPlaceholderFont(SystemFont, 32);
    editBox->setPlaceholderFontColor(engine::Color3B(200, 200, 200));
    editBox->setDelegate(this);
    editBox->setName("editBox");
    // Without its bar the box still takes text, at the same place on the screen's view.
    if (footer)
        footer->addChild(editBox);
    else
        addChild(editBox);
}

void TalkScene::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    if (scrollView) return;
    engine::Size win = engine::Director::getInstance().getWinSize();
    scrollView = engine::UIScrollView::create();
    scrollView->setContentSize(engine::Size(InnerWidth, win.height - 350));
    scrollView->setPosition(20, 200);
    scrollView->setClippingEnabled(true);
    scrollView->setInnerContainerSize(engine::Size(InnerWidth, 2000));
    scrollView->setName("scrollView");
    addChild(scrollView);
    setTalkContents();
}

void TalkScene::onExitTransitionDidStart() {
    // Leaving drops the reply still waiting, even while the way out slides.
    stopActionByTag(ReplyActionTag);
    LayoutView::onExitTransitionDidStart();
}

void TalkScene::onExit() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    unscheduleAllCallbacks();
    stopActionByTag(ReplyActionTag);
    Ads::AdManager::hideStoryBanner();
    Ads::AdManager::showBanner();
    LayoutView::onExit();
    // The box outlives the view's own members while the tree comes down.
    if (editBox) editBox->setDelegate(nullptr);
}

void TalkScene::setTalkContents() {
    engine::log("TalkScene::setTalkContents");
    // Posts made while the screen still slides in are laid out once the list exists.
    if (!scrollView) return;
    scrollView->removeAllChildren();
    talkLogMap = common::DataManager::getInstance().getTalkLogMap(charaId);
    int n = static_cast<int>(talkLogMap.size());
    float total = 0;
    bool changed = false;
    if (n == 0) {
        engine::log("キャラ:%dのデータはありません", charaId);
    } else {
        float y = -30;
        for (int k = n; k >= 1; --k) {
            auto it = talkLogMap.find(std::to_string(k));
            if (it == talkLogMap.end()) {
                engine::log("キーがありません：%d", k);
                continue;
            }
            if (it->second.getType() != engine::Value::Type::Map) {
                engine::log("TalkScene: キー%dは投稿ではありません", k);
                continue;
            }
            engine::ValueMap& record = it->second.asValueMap();
            std::string user = engine::valueAt(record, "post_user").asString();
            int timestamp = engine::valueAt(record, "post_timestamp").asInt();
            engine::log("キー：%d, 投稿タイプ:%s 内容:%s 時間:%d", k, user.c_str(),
                        engine::valueAt(record, "contents").asString().c_str(), timestamp);

            float h = 0;
            if (user != "player") {
                auto cell = TalkCharacterCreator::createUi(characterInfo, record);
                if (cell) {
                    cell->setName("post" + std::to_string(k));
                    scrollView->addChild(cell);  // the cell sets itself up as it enters
                    if (cell->imgBalloon9Sprite) h = cell->imgBalloon9Sprite->getPreferredSize().height;
                }
                y += 70 + h;
                if (cell) cell->setPosition(5, y);
                if (!record.count("kidoku")) {
                    record["kidoku"] = engine::Value(true);
                    changed = true;
                }
            } else {
                auto cell = TalkPlayerCreator::createUi(characterInfo, record);
                if (cell) {
                    cell->setName("post" + std::to_string(k));
                    scrollView->addChild(cell);
                    if (cell->imgBalloon9Sprite) h = cell->imgBalloon9Sprite->getPreferredSize().height;
                }
                y += 70 + h;
                if (cell) cell->setPosition(590, y);
            }
            total += h + 70;

            // A separator above the oldest post of each day. Past a gap or a damaged record the
            // post is compared with the next older post there is.
            const engine::ValueMap* older = nullptr;
            for (int j = k - 1; j >= 1 && !older; --j) {
                auto o = talkLogMap.find(std::to_string(j));
                if (o != talkLogMap.end() && o->second.getType() == engine::Value::Type::Map)
                    older = &std::as_const(o->second).asValueMap();
            }
            bool separate = !older;
            if (older) {
                int olderTime = engine::valueAt(*older, "post_timestamp").asInt();
                separate = common::CommFunc::formatUnixtime(olderTime, "%x") !=
                           common::CommFunc::formatUnixtime(timestamp, "%x");
            }
            if (separate) {
                addDaySeparator(timestamp, y + 40);
                y += 30;
                total += 30;
            }
        }
    }
    engine::log("インナー高さ:%f", static_cast<double>(total));
    scrollView->setInnerContainerSize(engine::Size(InnerWidth, total));
    scrollView->jumpToBottom();
    common::Sounds::playSE("talk");
    if (changed) common::DataManager::getInstance().writeTalkData(charaId, talkLogMap);
}

void TalkScene::addDaySeparator(int timestamp, float y) {
    auto separator = engine::Sprite::createWithSpriteFrameName("datedating_back.png");
    separator->setPosition(scrollView->getInnerContainerSize().width / 2, y);
    separator->setName("daySeparator");
    auto date = engine::Label::createWithSystemFont(common::CommFunc::formatUnixtime(timestamp, "%m/%d"),
                                                    SystemFont, 20);
    engine::Size size = separator->getContentSize();
    date->setPosition(size.width / 2, size.height / 2);
    separator->addChild(date);
    scrollView->addChild(separator);
}

void TalkScene::addTalkLog(const engine::Value& postUser, const engine::Value& contents,
                           const engine::Value& postTimestamp) {
    if (!common::DataManager::getInstance().addTalkLog(charaId, postUser, contents, postTimestamp, true)) {
        engine::log("TalkScene: トークを保存できませんでした");
        return;
    }
    setTalkContents();
    if (postUser.asString() != "player") return;
    answeredPostTime_ = postTimestamp.asInt();
    auto reply = engine::Sequence::make(engine::DelayTime::create(0.8f),
                                        engine::CallFunc::create([this] { addCharacterTalkLog(); }));
    reply->setTag(ReplyActionTag);
    runAction(reply);
}

void TalkScene::addCharacterTalkLog() {
    const engine::ValueMap& lines = engine::valueAt(talkInfo, "default").asValueMap();
    if (lines.empty()) {
        engine::log("TalkScene: キャラ:%dの返事がありません", charaId);
        return;
    }
    int r = engine::Random::nextInt(0, static_cast<int>(lines.size()) - 1);
    auto line = lines.find(std::to_string(r + 1));
    if (line == lines.end()) {
        engine::log("TalkScene: 返事のキーがありません：%d", r + 1);
        return;
    }
    // Stamped after the post it answers, so that post reads as read even when both fall in the
    // same second.
    int now = std::max(common::CommFunc::getNowTime(), answeredPostTime_ + 1);
    addTalkLog(engine::Value("character"), line->second, engine::Value(now));
}

void TalkScene::editBoxTextChanged(engine::EditBox*, const std::string& text) {
    inputText = text;
    engine::log("TextChanged:%s", text.c_str());
}

void TalkScene::editBoxReturn(engine::EditBox* box) {
    std::string text = box ? box->getText() : inputText;
    if (text.empty()) {
        engine::log("空っぽです");
        return;
    }
    if (box) box->setText("");
    inputText.clear();
    engine::log("トークに追加!:%s", text.c_str());
    addTalkLog(engine::Value("player"), engine::Value(text), engine::Value(common::CommFunc::getNowTime()));
    Ext::GoogleAnalytics::trackEvent("トーク", "キャラ_" + std::to_string(charaId), "");
}

void TalkScene::onBack(engine::Ref*, engine::ControlEvent) {
    common::Sounds::playSE("button");
    auto list = TalkListScene::createScene(TalkListScene::ModeTalk);
    engine::Director::getInstance().replaceScene(
        engine::TransitionSlideIn::create(0.25f, list.get(), engine::TransitionSlideIn::From::Left));
}

void TalkScene::onInputText(engine::Ref*, engine::ControlEvent) {
    engine::log("TalkScene::onInputText");
}

void TalkScene::onTweet(engine::Ref*, engine::ControlEvent) {
    if (isBusy) return;
    common::Sounds::playSE("button");
    isBusy = true;
    common::CommFunc::saveScreenShot(0.1f);
}

void TalkScene::finishScreenShotCallback(engine::Ref*) {
    isBusy = false;
}
