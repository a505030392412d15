// Choices, closeness, skipping and the end of a story: the answer buttons, the branches to
// other text sets, the ending chosen by closeness, and the progress stored at the end.
#include <algorithm>

#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Dialog/StoryResultDialog.h"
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
    const int tag = button->getTag();
    const int delta = valueAt(q, "closeness").asInt();
    engine::log("亲密度add :%d", delta);
    auto& data = common::DataManager::getInstance();
    // The closeness and the place past the question count together: a game killed in between
    // neither loses the answer nor asks it again to count it twice.
    std::string nextSet;  // empty: the text set goes on after the question
    data.commitTogether([&] {
        const int before = data.getCloseness(charaId);
        data.addCloseness(charaId, delta);
        closenessGiven_ += data.getCloseness(charaId) - before;
        history_.addAnswer(currentSetKey_, textNo - 1, tag);
        if (!entry(textNo)) nextSet = setAfterAnswer(q, tag);
        savePlaceAt(nextSet.empty() ? currentSetKey_ : nextSet, nextSet.empty() ? textNo : 1);
    });

    auto hearts = engine::Node::create();
    hearts->setTag(delta);
    hearts->setName(std::to_string(charaId));
    hearts->setPosition(320, engine::Director::getInstance().getWinSize().height - 350);
    engine::NotificationCenter::getInstance().postNotification("closeness_add_header_anime", hearts);

    isActionRunning = true;
    clearActionAfter(AfterAnswerBlock);

    if (nextSet.empty()) {
        // Every answer leads on to the same entry; only closeness differs.
        --textNo;
        engine::log("选择后:%d", textNo);
        showNextText();
    } else {
        textNo = 1;
        startText(nextSet);
        --textNo;
        showNextText();
    }
    if (frameChoice) frameChoice->setVisible(false);
}

std::string StoryScene::setAfterAnswer(const ValueMap& q, int tag) {
    const ValueMap* questionEntry = entry(textNo - 1);
    if (questionEntry && CommFunc::mapKeyExists(*questionEntry, "endings")) {
        std::string chosen = chooseEnding(valueAt(*questionEntry, "endings").asValueMap(),
                                          common::DataManager::getInstance().getCloseness(charaId));
        if (!chosen.empty()) {
            endingKey = chosen;
            lastChosenEndingKey_ = chosen;
        }
    }
    if (hasTextSet(endingKey)) return endingKey;
    if (CommFunc::mapKeyExists(q, "nextKey")) return valueAt(q, "nextKey").asString();
    return std::to_string(charaId) + "_" + std::to_string(storyNo) + "_" + std::to_string(tag);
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
    // Finished: the next time this date is played it starts from its first line.
    if (isDate()) data.clearStoryPlace(charaId, storyNo);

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
    engine::RefPtr<engine::Scene> scene = makeScene(next);
    if (isDate()) addResultCard(scene);
    engine::Director::getInstance().replaceScene(scene);
}

void StoryScene::addResultCard(engine::Scene* next) const {
    StoryResultDialog::Result result;
    result.closenessGiven = closenessGiven_;
    result.closeness = common::DataManager::getInstance().getCloseness(charaId);
    result.dateNo = storyNo;
    if (storyNo == common::DataManager::Dates) {
        // The ending text set played last, else (an ending set the file lacks) the one chosen.
        result.endingTitle = StoryResultDialog::endingTitle(charaId, currentSetKey_);
        if (result.endingTitle.empty())
            result.endingTitle = StoryResultDialog::endingTitle(charaId, lastChosenEndingKey_);
    }
    // Above the room's own end-of-date dialogs, so it is read first and they follow.
    if (auto card = StoryResultDialogCreator::createLayer(result)) next->addChild(card, ModalLayer::PriorityZOrder + 1);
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
        backgroundPath_ = valueAt(*e, "pathBg").asString();
        if (imgBg) imgBg->setTexture(backgroundPath_);
        break;
    }
    savePlace();
}
