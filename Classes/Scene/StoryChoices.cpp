// Choices, closeness, skipping and the end of a story: the answer buttons, the branches to
// other text sets, the ending chosen by closeness, and the progress stored at the end.
#include <algorithm>

#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Ext/GoogleAnalytics.h"
#include "Scene/CharacterRoomScene.h"
#include "Scene/MenuScene.h"
#include "Scene/StoryScene.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"

using common::CommFunc;
using engine::Value;
using engine::valueAt;
using engine::ValueMap;

namespace {
constexpr float ChoiceArmDelay = 0.5f;
constexpr float AfterAnswerBlock = 0.8f;

bool isAnswerButton(const engine::Node* child) {
    return child->getTag() >= 1;
}

engine::RefPtr<engine::Scene> makeScene(const StoryScene::NextScene& next) {
    using Kind = StoryScene::NextScene::Kind;
    switch (next.kind) {
        case Kind::Menu:
            return MenuScene::createScene();
        case Kind::CharacterRoomShowReview:
            return CharacterRoomScene::createSceneShowReviewDialog();
        case Kind::CharacterRoomRefererEnding:
            return CharacterRoomScene::createSceneRefererEnding(next.chara);
        case Kind::CharacterRoom:
            break;
    }
    return CharacterRoomScene::createScene();
}
}  // namespace

std::string StoryScene::chooseEnding(const ValueMap& endings, int closeness) {
    const int count = static_cast<int>(endings.size());
    for (int k = 1; k <= count; ++k) {
        const ValueMap& ending = valueAt(endings, std::to_string(k)).asValueMap();
        if (valueAt(ending, "closeness").asInt() <= closeness) return valueAt(ending, "endingKey").asString();
    }
    return {};
}

StoryScene::NextScene StoryScene::decideNextScene(const std::string& storyKey, int storyNo, int charaId,
                                                  bool reviewDialogDisplayed) {
    using Kind = NextScene::Kind;
    if (storyKey == "TUTORIAL") return {Kind::Menu, 0};
    if (storyNo == 3) return {reviewDialogDisplayed ? Kind::CharacterRoom : Kind::CharacterRoomShowReview, 0};
    if (storyNo == 5) return {Kind::CharacterRoomRefererEnding, charaId};
    return {Kind::CharacterRoom, 0};
}

void StoryScene::showChoices(int questionEntry) {
    engine::log("選択肢のターン");
    ValueMap* e = mutableEntry(questionEntry);
    questions = valueAt(*e, "questions").asValueMap();
    int answerable = 0;
    if (frameChoice) {
        // A button without a question this turn would show a stale caption and answer nothing.
        for (const auto& child : frameChoice->getChildren())
            if (isAnswerButton(child.get()))
                child->setVisible(CommFunc::mapKeyExists(questions, std::to_string(child->getTag()).c_str()));
        const int count = static_cast<int>(questions.size());
        for (int i = 1; i <= count; ++i) {
            auto it = questions.find(std::to_string(i));
            engine::Node* button = frameChoice->getChildByTag(i);
            if (it == questions.end() || !button) continue;
            ++answerable;
            button->removeChildByName("labelQuestion");
            auto caption = engine::Label::createWithBitmapFont(
                "fonts/main.fnt", valueAt(it->second.asValueMap(), "text").asString(),
                engine::TextHAlignment::Left);
            caption->setColor(engine::Color3B::black());
            caption->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Center);
            caption->setScale(0.56f);
            const engine::Size& size = button->getContentSize();
            caption->setPosition(size.width * 0.5f, size.height * 0.6f);
            caption->setName("labelQuestion");
            button->addChild(caption);
        }
    }
    // The turn happens once: the next advance shows the entry after the question.
    e->erase("questions");
    if (answerable == 0) {
        // Answers nobody can press would hold the story for good: it goes on as if there were none.
        engine::log("StoryScene: entry %d has no question an answer button can show", questionEntry);
        --textNo;
        showNextText();
        return;
    }
    common::Sounds::playSE("choice_dialog");
    isChoiceEnabled = false;
    if (frameChoice) frameChoice->setVisible(true);
    runAction(engine::Sequence::make(engine::DelayTime::create(ChoiceArmDelay),
                                     engine::CallFunc::create([this] { isChoiceEnabled = true; })));
}

void StoryScene::onChoice(engine::Ref* sender, engine::ControlEvent) {
    engine::log("StoryScene::onChoice");
    if (!isChoiceEnabled) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    auto it = questions.find(std::to_string(button->getTag()));
    if (it == questions.end()) {
        engine::log("StoryScene: button %d has no question", button->getTag());
        return;
    }
    isChoiceEnabled = false;
    const ValueMap q = it->second.asValueMap();
    const int delta = valueAt(q, "closeness").asInt();
    engine::log("亲密度add :%d", delta);
    auto& data = common::DataManager::getInstance();
    data.addCloseness(charaId, delta);

    auto hearts = engine::Node::create();
    hearts->setTag(delta);
    hearts->setName(std::to_string(charaId));
    hearts->setPosition(320, engine::Director::getInstance().getWinSize().height - 350);
    engine::NotificationCenter::getInstance().postNotification("closeness_add_header_anime", hearts);

    isActionRunning = true;
    clearActionAfter(AfterAnswerBlock);

    if (entry(textNo)) {
        // Every answer leads on to the same entry; only closeness differs.
        --textNo;
        engine::log("选择后:%d", textNo);
        showNextText();
    } else {
        const ValueMap* questionEntry = entry(textNo - 1);
        if (questionEntry && CommFunc::mapKeyExists(*questionEntry, "endings")) {
            std::string chosen =
                chooseEnding(valueAt(*questionEntry, "endings").asValueMap(), data.getCloseness(charaId));
            if (!chosen.empty()) {
                endingKey = chosen;
                lastChosenEndingKey_ = chosen;
            }
        }
        textNo = 1;
        if (hasTextSet(endingKey)) {
            startText(endingKey);
        } else if (CommFunc::mapKeyExists(q, "nextKey")) {
            startText(valueAt(q, "nextKey").asString());
        } else {
            startText(std::to_string(charaId) + "_" + std::to_string(storyNo) + "_" +
                      std::to_string(button->getTag()));
        }
        --textNo;
        showNextText();
    }
    if (frameChoice) frameChoice->setVisible(false);
}

void StoryScene::finishTextSet() {
    const ValueMap* found = entry(textNo - 1);
    const ValueMap previous = found ? *found : ValueMap();
    // This step's own key: `endingKey` belongs to the answers.
    std::string key;
    if (CommFunc::mapKeyExists(previous, "endings")) {
        key = chooseEnding(valueAt(previous, "endings").asValueMap(),
                           common::DataManager::getInstance().getCloseness(charaId));
        if (!key.empty()) lastChosenEndingKey_ = key;
    }
    if (hasTextSet(key)) {
        textNo = 1;
        startText(key);
        --textNo;
        showNextText();
        if (frameChoice) frameChoice->setVisible(false);
        return;
    }
    if (CommFunc::mapKeyExists(previous, "nextTextKey")) {
        textNo = 1;
        startText(valueAt(previous, "nextTextKey").asString());
        --textNo;
        showNextText();
        return;
    }
    endStory();
}

void StoryScene::endStory() {
    // Runs once: a second completion in the same frame must not store the progress twice.
    storyEnded_ = true;
    isTouchEnabled = false;
    auto& data = common::DataManager::getInstance();

    ValueMap talk = engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Talk.plist");
    const ValueMap& posts =
        valueAt(valueAt(talk, std::to_string(charaId)).asValueMap(), "story").asValueMap();
    const Value& post = valueAt(posts, std::to_string(storyNo));
    if (!post.isNull())
        data.addTalkLog(charaId, Value("character"), post, Value(CommFunc::getNowTime()), false);

    data.setStoryPlaying(charaId, storyNo, false);
    data.addStoryNo(charaId);

    const NextScene next = decideNextScene(storyKey, storyNo, charaId, data.displayedReviewDialog());
    if (storyKey == "TUTORIAL") {
        // The tutorial's starting point, where nothing has moved on yet: a prologue played again
        // must not take back a step or a level already stored (nor pay a level's coin twice).
        data.setTutorialNo(std::max(data.getTutorialNo(), 1));
        data.setTrainingLevel(1, std::max(data.getTrainingLevel(1), 1));
    } else if (storyNo == 5) {
        data.addClearCount(charaId);
        data.setLastViewEndingCharacterId(charaId);
        Ext::GoogleAnalytics::trackEvent("エンディング", "キャラ_" + std::to_string(charaId),
                                         lastChosenEndingKey_, 0);
    }
    engine::Director::getInstance().replaceScene(makeScene(next));
}

void StoryScene::onSkip(engine::Ref*, engine::ControlEvent) {
    engine::log("StoryScene::onSkip");
    if (!isTouchEnabled) return;
    // Skipping under the answers would pass the question by while its buttons stay up; and a
    // skip that has stopped on a question's line waits there for the answer.
    if (frameChoice && frameChoice->isVisible()) return;
    const ValueMap* shown = entry(textNo);
    if (shown && CommFunc::mapKeyExists(*shown, "questions")) return;
    common::Sounds::stopAllSe();
    isTouchEnabled = false;
    const std::string musicBefore = musicName_;

    const int count = static_cast<int>(storyTexts.size());
    for (int n = textNo + 1; n <= count; ++n) {
        const ValueMap* e = entry(n);
        if (!e) continue;
        textNo = n;
        if (CommFunc::mapKeyExists(*e, "questions") || CommFunc::mapKeyExists(*e, "endings")) break;
    }
    --textNo;
    engine::log("跳过:%d", textNo);
    showNextText();
    restoreAfterSkip(musicBefore);
    isTouchEnabled = !storyEnded_;
}

void StoryScene::restoreAfterSkip(const std::string& musicBefore) {
    // The music and the background are those the skipped entries would have left. A text set
    // that names no music goes on with what played before the skip, which may come from the
    // text sets before it.
    std::string music = musicBefore;
    for (int m = textNo; m >= 1; --m) {
        const ValueMap* e = entry(m);
        if (!e || !CommFunc::mapKeyExists(*e, "bgm")) continue;
        music = valueAt(*e, "bgm").asString();
        break;
    }
    common::Sounds::stopBgm();
    playMusic(music);
    for (int m = textNo; m >= 1; --m) {
        const ValueMap* e = entry(m);
        if (!e || !CommFunc::mapKeyExists(*e, "pathBg")) continue;
        if (imgBg) imgBg->setTexture(valueAt(*e, "pathBg").asString());
        break;
    }
}
