/*
 * Runs one character's chat: it lays the stored thread out as balloons, takes typed posts and
 * answers them after a short delay. onEnter prepares the input box and the reply script, but the
 * scroll view is made only when the entering transition ends, so anything that lays out posts must
 * cope with its absence. A typed post goes from editBoxReturn to addTalkLog, which stores it,
 * shows it and queues a reply that comes back through addTalkLog. The thread in memory
 * (talkLogMap) and the list of balloons (shown_) describe the same posts in the same order and
 * have to change together. Adding one post normally extends that list, with a full rebuild as the
 * fallback.
 */
#include "Scene/TalkScene.h"

#include <algorithm>
#include <utility>

#include "Ads/AdManager.h"
#include "Common/BackButton.h"
#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Common/TalkReplies.h"
#include "Common/TalkThread.h"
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

// The character entry is copied into the scene, so the caller's map need not outlive this call.
// The id is kept apart because it keys both the reply script and the stored thread.
engine::RefPtr<engine::Scene> TalkScene::createScene(const engine::ValueMap& characterInfo) {
    return view::makeScene<TalkScene, TalkSceneLoader>("TalkScene", [&](TalkScene& talk) {
        talk.characterInfo = characterInfo;
        talk.charaId = engine::valueAt(characterInfo, "id").asInt();
    });
}

void TalkScene::onEnter() {
    LayoutView::onEnter();
    Ext::GoogleAnalytics::trackView("谈话场景");
    // The callback captures this, so onExit has to remove it before the scene can go away.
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
    // Entering again keeps the box already made, along with its text; a second one would sit on
    // top of it.
    if (!editBox) createEditBox();

    engine::ValueMap scripts = engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Talk.plist");
    talkInfo = engine::valueAt(scripts, std::to_string(charaId)).asValueMap();
}

void TalkScene::createEditBox() {
    // Inside the bar's input frame, which keeps clear of the screen's edge.
    editBox =
        engine::EditBox::create(engine::Size(450, 80), engine::Scale9Sprite::create("spacer.png").get());
    editBox->setPosition(385, 70);
    editBox->setFont(SystemFont, 32);
    editBox->setFontColor(engine::Color3B(0, 0, 0));
    editBox->setReturnType(engine::EditBox::ReturnType::Send);
    editBox->setInputMode(engine::EditBox::InputMode::SingleLine);
    editBox->setPlaceHolder("想对他说点什么？");
    editBox->setPlaceholderFont(SystemFont, 32);
    editBox->setPlaceholderFontColor(engine::Color3B(200, 200, 200));
    editBox->setMaxLength(MaxPostLength);
    editBox->setDelegate(this);
    editBox->setName("editBox");
    // Without its bar the box still takes text, at the same place on the screen's view.
    engine::Node* bar = footer ? static_cast<engine::Node*>(footer.get()) : this;
    bar->addChild(editBox);

    labelLength = engine::Label::createWithSystemFont("", SystemFont, 18);
    labelLength->setColor(engine::Color3B(120, 120, 120));
    labelLength->setAnchorPoint(engine::Vec2(1, 0));
    // The label's anchor is its bottom right corner. For a 450 by 80 box at (385, 70) that corner
    // lands at 385 + 225 - 8 = 602 and 70 + 40 - 22 = 88, just inside the box's upper right.
    labelLength->setPosition(editBox->getPositionX() + editBox->getContentSize().width / 2 - 8,
                             editBox->getPositionY() + editBox->getContentSize().height / 2 - 22);
    labelLength->setName("labelLength");
    labelLength->setVisible(false);
    bar->addChild(labelLength);
}

// CountShownFrom works out to 160, so 159 characters hide the counter and 160 show "160/200". It
// has to be called after every change of the text, including when the box is emptied by code.
void TalkScene::showLength() {
    if (!labelLength || !editBox) return;
    int length = editBox->getTextLength();
    labelLength->setVisible(length >= CountShownFrom);
    if (length >= CountShownFrom)
        labelLength->setString(std::to_string(length) + "/" + std::to_string(MaxPostLength));
}

// The balloons are built here and not in onEnter, so that work falls after the slide. If the
// scroll view already exists nothing is rebuilt.
void TalkScene::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    if (scrollView) return;
    engine::Size win = engine::Director::getInstance().getWinSize();
    scrollView = engine::UIScrollView::create();
    scrollView->setContentSize(engine::Size(InnerWidth, win.height - 350));
    scrollView->setPosition(20, 200);
    scrollView->setClippingEnabled(true);
    // The height of 2000 is provisional; placePosts sets the real one as soon as the thread is
    // laid out.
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

// Undoes what onEnter set up: the observer goes, and the story banner gives way to the ordinary
// one. The reply is stopped here too, which covers an exit without a transition.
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
    setTalkContents(common::DataManager::getInstance().getTalkLogMap(charaId));
}

// Takes the thread by value so that callers can move theirs in. Without a scroll view the thread
// is only kept in talkLogMap, and onEnterTransitionDidFinish later lays out the stored one.
void TalkScene::setTalkContents(engine::ValueMap thread) {
    engine::log("TalkScene::setTalkContents");
    talkLogMap = std::move(thread);
    // Posts made while the screen still slides in are laid out once the list exists.
    if (!scrollView) return;
    // The nodes and shown_ are cleared together, or shown_ would keep cells that are no longer on
    // screen.
    scrollView->removeAllChildren();
    shown_.clear();

    // The posts hold pointers into talkLogMap, so the map must not be replaced or lose entries
    // while this list is in use.
    std::vector<common::TalkPost> posts = common::orderedTalkPosts(talkLogMap);
    if (posts.empty()) engine::log("キャラ:%dのデータはありません", charaId);
    bool changed = false;
    // Key expected next, used only to log gaps. Keys 1, 2, 4 log 3 as missing and carry on from 5;
    // the posts are still shown, and a wider gap logs just its first key.
    int expected = 1;
    for (const common::TalkPost& post : posts) {
        if (post.key != expected) engine::log("キーがありません：%d", expected);
        expected = post.key + 1;
        // The working copy is ours to mark read; orderedTalkPosts only hands out const views of it.
        engine::ValueMap& record = talkLogMap[std::to_string(post.key)].asValueMap();
        shown_.push_back(makeShownPost(post.key, record));
        setSeparator(shown_.back(), shown_.size() > 1 ? &shown_[shown_.size() - 2] : nullptr);
        // Only the character's posts are marked, and only when the key is absent, so a thread
        // already read leaves changed false and causes no write at the end.
        if (!shown_.back().player && !record.count("kidoku")) {
            record["kidoku"] = engine::Value(true);
            changed = true;
        }
    }
    // Both lists come from the same loop, so mark i belongs to balloon i.
    applyReadMarks(common::talkReadMarks(posts));
    placePosts();
    common::Sounds::playSE("talk");
    if (changed) common::DataManager::getInstance().writeTalkData(charaId, talkLogMap);
}

// Builds the balloon and adds it to the scroll view, which must exist by now. The result has no
// separator and no position yet; setSeparator and placePosts supply them. If no cell could be made
// the post is still returned, with height 0, so shown_ keeps one entry per post.
TalkScene::ShownPost TalkScene::makeShownPost(int key, engine::ValueMap& record) {
    ShownPost shown;
    shown.key = key;
    shown.player = engine::valueAt(record, "post_user").asString() == "player";
    shown.timestamp = engine::valueAt(record, "post_timestamp").asInt();
    engine::log("キー：%d, 投稿タイプ:%s 内容:%s 時間:%d", key, engine::valueAt(record, "post_user").asString().c_str(),
                engine::valueAt(record, "contents").asString().c_str(), shown.timestamp);
    engine::Scale9Sprite* balloon = nullptr;
    if (shown.player) {
        auto cell = TalkPlayerCreator::createUi(characterInfo, record);
        if (cell) balloon = cell->imgBalloon9Sprite.get();
        shown.cell = cell;
    } else {
        auto cell = TalkCharacterCreator::createUi(characterInfo, record);
        if (cell) balloon = cell->imgBalloon9Sprite.get();
        shown.cell = cell;
    }
    if (shown.cell) {
        shown.cell->setName("post" + std::to_string(key));
        scrollView->addChild(shown.cell);  // the cell sets itself up as it enters
        // Read only after addChild, because the cell's own setup on entering comes first and the
        // height may not be final before it.
        if (balloon) shown.balloonHeight = balloon->getPreferredSize().height;
    }
    return shown;
}

// A separator above the oldest post of each day: the first post there is, or one whose day
// differs from the post before it.
void TalkScene::setSeparator(ShownPost& post, const ShownPost* older) {
    // Compares formatted local dates, not elapsed time: posts at 23:59 and 00:01 are two minutes
    // apart yet get a separator between them. A null older post means this is the first one in the
    // list.
    bool separate = !older || common::CommFunc::formatUnixtime(older->timestamp, "%x") !=
                                  common::CommFunc::formatUnixtime(post.timestamp, "%x");
    if (!separate) {
        if (post.separator) post.separator->removeFromParent();
        post.separator = nullptr;
        return;
    }
    // A separator already there is kept, so calling this again for the same post never stacks two.
    if (post.separator) return;
    auto separator = engine::Sprite::createWithSpriteFrameName("datedating_back.png");
    separator->setName("daySeparator");
    auto date = engine::Label::createWithSystemFont(common::CommFunc::formatUnixtime(post.timestamp, "%m/%d"),
                                                    SystemFont, 20);
    engine::Size size = separator->getContentSize();
    date->setPosition(size.width / 2, size.height / 2);
    separator->addChild(date);
    scrollView->addChild(separator);
    post.separator = separator;
}

// Stops at the shorter of the two lists. The cast yields null for the character's cells and for
// missing ones, and those are passed over.
void TalkScene::applyReadMarks(const std::vector<bool>& marks) {
    for (size_t i = 0; i < shown_.size() && i < marks.size(); ++i)
        if (auto* mine = dynamic_cast<TalkPlayer*>(shown_[i].cell.get())) mine->setReadMark(marks[i]);
}

// y is the height of the current balloon and total the content height; both grow by the same
// steps, so total stays 30 above y. A newest balloon of height 100 sits at -30 + 70 + 100 = 140
// with total 170. With a separator, that goes to 180, y becomes 170 and total 200, and a next
// balloon of height 60 sits at 300.
void TalkScene::placePosts() {
    // Walked from the newest with y growing upwards, as the thread reads from the bottom.
    float y = -30, total = 0;
    for (auto post = shown_.rbegin(); post != shown_.rend(); ++post) {
        y += 70 + post->balloonHeight;
        if (post->cell) post->cell->setPosition(post->player ? 590 : 5, y);
        total += post->balloonHeight + 70;
        if (post->separator) {
            post->separator->setPosition(InnerWidth / 2, y + 40);
            y += 30;
            total += 30;
        }
    }
    engine::log("インナー高さ:%f", static_cast<double>(total));
    // The content height has to be set before the jump, as the bottom is found from it.
    scrollView->setInnerContainerSize(engine::Size(InnerWidth, total));
    scrollView->jumpToBottom();
}

// Tries to extend the balloons on screen by the one new post. Every check that can return false
// comes before the first change to shown_ or the nodes, so a refusal leaves the screen as it was
// for the caller to rebuild.
bool TalkScene::showAppendedPost(const engine::ValueMap& written, int key) {
    std::vector<common::TalkPost> posts = common::orderedTalkPosts(written);
    // The last test also keeps the unsigned subtraction below from wrapping around when more posts
    // were written than are shown.
    if (posts.empty() || posts.back().key != key || posts.size() - 1 > shown_.size()) return false;
    // A thread at its cap lost its oldest posts and was renumbered; the rest must be ours.
    size_t dropped = shown_.size() - (posts.size() - 1);
    // With 5 balloons shown and 5 posts written, 4 are old, so dropped is 1 and written post 0 is
    // held against shown_[1]. Only time and side are compared, not keys, since renumbering changes
    // those.
    for (size_t i = 0; i + 1 < posts.size(); ++i) {
        const ShownPost& old = shown_[dropped + i];
        const engine::ValueMap& now = *posts[i].record;
        if (old.timestamp != engine::valueAt(now, "post_timestamp").asInt() ||
            old.player != (engine::valueAt(now, "post_user").asString() == "player"))
            return false;
    }
    // The scroll view holds these nodes as well, so erasing the entries alone would leave the
    // balloons visible.
    for (size_t i = 0; i < dropped; ++i) {
        if (shown_[i].cell) shown_[i].cell->removeFromParent();
        if (shown_[i].separator) shown_[i].separator->removeFromParent();
    }
    shown_.erase(shown_.begin(), shown_.begin() + static_cast<std::ptrdiff_t>(dropped));
    // The survivors take their new keys and node names, keeping "postN" in step with the stored
    // thread.
    for (size_t i = 0; i < shown_.size(); ++i) {
        shown_[i].key = posts[i].key;
        if (shown_[i].cell) shown_[i].cell->setName("post" + std::to_string(posts[i].key));
    }
    // The post that is now oldest may have had its day's separator on a dropped one, so it is
    // given its own.
    if (!shown_.empty()) setSeparator(shown_.front(), nullptr);

    talkLogMap = written;
    engine::ValueMap& record = talkLogMap[std::to_string(key)].asValueMap();
    shown_.push_back(makeShownPost(key, record));
    setSeparator(shown_.back(), shown_.size() > 1 ? &shown_[shown_.size() - 2] : nullptr);
    // The posts read above point into written, so the list is made afresh from talkLogMap. Marks
    // are set on all balloons, because a new post can change those of earlier ones.
    applyReadMarks(common::talkReadMarks(common::orderedTalkPosts(talkLogMap)));
    placePosts();
    common::Sounds::playSE("talk");
    return true;
}

// Stores first and shows second: written receives the thread as saved, and the screen is updated
// from that. A key of 0 means nothing was stored, so neither a balloon nor a reply follows.
void TalkScene::addTalkLog(const engine::Value& postUser, const engine::Value& contents,
                           const engine::Value& postTimestamp) {
    engine::ValueMap written;
    int key =
        common::DataManager::getInstance().appendTalkLog(charaId, postUser, contents, postTimestamp, true, &written);
    if (key == 0) {
        engine::log("TalkScene: トークを保存できませんでした");
        return;
    }
    // Only the new balloon is made; the thread is not read again.
    if (!scrollView || !showAppendedPost(written, key)) setTalkContents(std::move(written));
    // Stops the exchange after one answer. The reply itself passes through here as "character" and
    // would otherwise call for another.
    if (postUser.asString() != "player") return;
    auto reply = engine::Sequence::make(engine::DelayTime::create(0.8f),
                                        engine::CallFunc::create([this] { addCharacterTalkLog(); }));
    // The tag is how onExitTransitionDidStart and onExit find the waiting reply; without it the
    // reply could still be posted while the screen is leaving.
    reply->setTag(ReplyActionTag);
    runAction(reply);
}

void TalkScene::addCharacterTalkLog() {
    // The story number is one ahead of the dates finished: at story 3, two are done, and the pool
    // is chosen for 2.
    int datesFinished = common::DataManager::getInstance().getStoryNo(charaId) - 1;
    std::vector<std::string> lines =
        common::availableReplies(engine::valueAt(talkInfo, "default").asValueMap(), datesFinished);
    if (lines.empty()) {
        engine::log("TalkScene: キャラ:%dの返事がありません", charaId);
        return;
    }
    // The empty pool has to be turned away first, since the upper bound would then be -1. Four
    // lines give the bounds 0 and 3.
    int r = engine::Random::nextInt(0, static_cast<int>(lines.size()) - 1);
    addTalkLog(engine::Value("character"), engine::Value(lines[static_cast<size_t>(r)]),
               engine::Value(common::CommFunc::getNowTime()));
}

void TalkScene::editBoxTextChanged(engine::EditBox*, const std::string& text) {
    inputText = text;
    engine::log("TextChanged:%s", text.c_str());
    showLength();
}

void TalkScene::editBoxReturn(engine::EditBox* box) {
    // Prefers the box's own text; inputText, kept by editBoxTextChanged, stands in when no box is
    // passed. Either way it is a copy, so emptying the box below does not lose it.
    std::string text = box ? box->getText() : inputText;
    if (text.empty()) {
        engine::log("空っぽです");
        return;
    }
    if (box) box->setText("");
    inputText.clear();
    showLength();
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

// isBusy turns away further taps until the screenshot's finish notification reaches
// finishScreenShotCallback, so one capture runs at a time.
void TalkScene::onTweet(engine::Ref*, engine::ControlEvent) {
    if (isBusy) return;
    common::Sounds::playSE("button");
    isBusy = true;
    common::CommFunc::saveScreenShot(0.1f);
}

void TalkScene::finishScreenShotCallback(engine::Ref*) {
    isBusy = false;
}

bool TalkScene::onBackKey() {
    common::BackButton::press(getChildByName<engine::ControlButton>("btnBack"));
    return true;
}
