// Text playback: each entry's line typed letter by letter, its stage directions when it starts
// and when its line is complete, and the taps that complete a line or move on.
#include <algorithm>
#include <cmath>

#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Layer/HeaderLayer.h"
#include "Scene/StoryGestures.h"
#include "Scene/StoryScene.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

using common::CommFunc;
using engine::Value;
using engine::valueAt;
using engine::ValueMap;

namespace {
// Seconds between two letters at the text speeds slow, normal, fast and the whole line at once.
constexpr float LetterIntervals[] = {0.08f, 0.05f, 0.025f, 0.0f};
// More plays than any story needs; a mistyped count must not flood the action list.
constexpr int MaxSoundRepeats = 100;
}  // namespace

float StoryScene::letterInterval(int textSpeed) {
    constexpr int speeds = static_cast<int>(sizeof LetterIntervals / sizeof LetterIntervals[0]);
    return LetterIntervals[std::clamp(textSpeed, 0, speeds - 1)];
}

void StoryScene::showNextText() {
    if (storyEnded_) return;
    ++textNo;
    engine::log("トークNO:%d", textNo);

    const ValueMap* previous = entry(textNo - 1);
    if (previous && CommFunc::mapKeyExists(*previous, "questions")) {
        showChoices(textNo - 1);
        return;
    }
    const ValueMap* current = entry(textNo);
    if (!current) {
        finishTextSet();
        return;
    }
    // A copy: the directions below may start effects whose completions change the text set.
    const ValueMap e = *current;
    isTextFinished = false;

    if (labelText) {
        // Removing the old letters also cancels the reveals still pending from the previous line.
        labelText->removeAllChildren(true);
        labelText->setString("a");
        labelText->setString(valueAt(e, "contents").asString());
        const int letters = labelText->getStringLength();
        const float interval = letterInterval(common::DataManager::getInstance().getTextSpeed());
        for (int k = 0; k < letters; ++k) {
            engine::Sprite* letter = labelText->getLetter(k);
            if (!letter) continue;
            letter->setVisible(false);
            letter->runAction(
                engine::Sequence::make(engine::DelayTime::create(static_cast<float>(k) * interval), engine::Show::create(),
                                       engine::CallFunc::create([this, k] {
                                           if (!labelText || labelText->getStringLength() >= k + 2) return;
                                           engine::log("表示終わり");
                                           if (!isTextFinished) finishShowText();
                                       })));
        }
    }

    std::string name = valueAt(e, "name").asString();
    if (labelTalkName) labelTalkName->setString(name);
    if (frameName) frameName->setVisible(!name.empty());

    engine::Sprite* headerBar = headerLayer ? headerLayer->imgHeaderBar.get() : nullptr;
    if (headerBar && CommFunc::mapKeyExists(e, "hideHeader")) headerBar->setVisible(false);
    if (headerBar && CommFunc::mapKeyExists(e, "showHeader")) headerBar->setVisible(true);
    if (CommFunc::mapKeyExists(e, "hideUi")) {
        if (btnAllScreen) btnAllScreen->setVisible(true);
        if (textBox) textBox->setVisible(false);
        if (headerBar) headerBar->setVisible(false);
    }
    if (CommFunc::mapKeyExists(e, "showUi")) {
        if (btnAllScreen) btnAllScreen->setVisible(false);
        if (textBox) textBox->setVisible(true);
        if (headerBar) headerBar->setVisible(true);
    }

    if (CommFunc::mapKeyExists(e, "pathBg")) {
        backgroundPath_ = valueAt(e, "pathBg").asString();
        if (imgBg) imgBg->setTexture(backgroundPath_);
    }
    if (CommFunc::mapKeyExists(e, "bgm")) playMusic(valueAt(e, "bgm").asString());
    if (CommFunc::mapKeyExists(e, "startSeStop")) common::Sounds::stopAllSe();
    if (CommFunc::mapKeyExists(e, "startSe")) playSounds(valueAt(e, "startSe").asValueVector());

    if (CommFunc::mapKeyExists(e, "showCharacters"))
        showCharacter(valueAt(e, "showCharacters").asValueMap(), valueAt(e, "talkCharacterId").asString());
    else
        hideAllCharacter();
    if (CommFunc::mapKeyExists(e, "startAction")) runTimeline(valueAt(e, "startAction").asString());
    if (CommFunc::mapKeyExists(e, "startEffectActions"))
        runEffectAction(valueAt(e, "startEffectActions").asValueVector());
    // A fade above may already have moved the story on; only the line still on display counts.
    if (entry(textNo) && !storyEnded_) {
        history_.addLine(currentSetKey_, textNo);
        savePlace();
    }
}

void StoryScene::finishShowText() {
    isTextFinished = true;
    // An entry whose start staging still runs loses its end directions (they are not postponed).
    if (isActionRunning) return;
    const ValueMap* current = entry(textNo);
    if (!current) return;
    const ValueMap e = *current;
    if (CommFunc::mapKeyExists(e, "endAction")) runTimeline(valueAt(e, "endAction").asString());
    if (CommFunc::mapKeyExists(e, "showCharacters")) placeEndOfLineCharacters(e);
    if (CommFunc::mapKeyExists(e, "endSe")) playSounds(valueAt(e, "endSe").asValueVector());
    if (CommFunc::mapKeyExists(e, "endSeStop")) common::Sounds::stopAllSe();
}

void StoryScene::showAll() {
    if (labelText) {
        const int letters = labelText->getStringLength();
        for (int k = 0; k < letters; ++k)
            if (engine::Sprite* letter = labelText->getLetter(k)) letter->setVisible(true);
    }
    if (!isTextFinished) finishShowText();
}

void StoryScene::onScreen(engine::Ref*, engine::ControlEvent) {
    if (frameChoice && frameChoice->isVisible()) return;
    // A long press or a drag down was no tap.
    if (gestures_ && gestures_->tapWasGesture()) return;
    engine::log("StoryScene::onScreen");
    if (isActionRunning || !isTouchEnabled) return;
    if (!isTextFinished) {
        engine::log("まだ表示されてなかったので全表示");
        showAll();
        return;
    }
    advanceLine();
}

void StoryScene::advanceLine() {
    ValueMap* e = mutableEntry(textNo);
    if (e && CommFunc::mapKeyExists(*e, "endEffectActions")) {
        engine::log("エンドエフェクトアクション");
        engine::ValueVector effects = valueAt(*e, "endEffectActions").asValueVector();
        // Removed first, so the next tap advances.
        e->erase("endEffectActions");
        runEffectAction(effects);
        return;
    }
    engine::log("次のテキストへ");
    showNextText();
}

void StoryScene::playMusic(const std::string& bgm) {
    musicName_ = bgm;
    if (bgm.empty() || bgm == "stop")
        common::Sounds::stopBgm();
    else
        common::Sounds::playBgm(bgm, common::Sounds::Repeat::Loop);
}

void StoryScene::playSounds(const engine::ValueVector& items) {
    for (const Value& item : items) {
        if (item.getType() == Value::Type::String) {
            common::Sounds::playSE(item.asString());
        } else if (item.getType() == Value::Type::Map) {
            const ValueMap& repeat = item.asValueMap();
            std::string key = valueAt(repeat, "key").asString();
            int count = std::clamp(valueAt(repeat, "count").asInt(), 0, MaxSoundRepeats);
            float interval = valueAt(repeat, "interval").asFloat();
            if (!(interval > 0) || !std::isfinite(interval)) interval = 0;
            for (int k = 0; k < count; ++k)
                runAction(
                    engine::Sequence::make(engine::DelayTime::create(k * interval),
                                           engine::CallFunc::create([key] { common::Sounds::playSE(key); })));
        }
    }
}
