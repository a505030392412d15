// Leaving a date and going on where it was left: the place (text set, line, what the answers
// have given, the music, the background, the stage, the history) is stored after every line,
// so the leave button, a closed game and a crash all come back to the same line.
#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Dialog/CommonDialog.h"
#include "Scene/CharacterRoomScene.h"
#include "Scene/StoryScene.h"
#include "engine/platform/FileUtils.h"

using engine::valueAt;
using engine::ValueMap;

bool StoryScene::resumeStoredPlace(bool wasPlaying) {
    if (!isDate()) return false;
    auto& data = common::DataManager::getInstance();
    if (!wasPlaying) {
        // A date begun afresh (paid for again) starts at its first line.
        data.clearStoryPlace(charaId, storyNo);
        return false;
    }
    const common::StoryPlace place = data.getStoryPlace(charaId, storyNo);
    if (!place.isStored()) return false;
    ValueMap story = engine::FileUtils::getInstance().getValueMapFromFile(_getStoryPlislt());
    const ValueMap& set = valueAt(story, place.textSet).asValueMap();
    // A story file changed since (a set or an entry gone): the date starts again at its beginning.
    if (!common::CommFunc::mapKeyExists(set, std::to_string(place.line).c_str())) {
        engine::log("StoryScene: the stored place %s/%d is not in %s; the date starts again",
                    place.textSet.c_str(), place.line, _getStoryPlislt().c_str());
        return false;
    }
    resumed_ = true;
    closenessGiven_ = place.closenessGiven;
    endingKey = place.endingKey;
    history_ = StoryHistory::fromText(place.history);
    resumedStage_ = StoryStage::fromText(place.stage);
    textNo = place.line;
    startText(place.textSet);
    // The questions before the stored line were answered on the way there: not asked again.
    if (engine::ValueMap* answered = mutableEntry(place.line - 1)) answered->erase("questions");
    if (!place.bgm.empty()) playMusic(place.bgm);
    if (!place.background.empty()) {
        backgroundPath_ = place.background;
        if (imgBg) imgBg->setTexture(backgroundPath_);
    }
    resumedStage_.applyToTextBox(textBox, btnAllScreen);
    resumedStage_.applyToFades(layerEffectOn, layerEffectUnder);
    --textNo;
    showNextText();
    return true;
}

common::StoryPlace StoryScene::currentPlace() const {
    common::StoryPlace place;
    place.textSet = currentSetKey_;
    place.line = textNo;
    place.closenessGiven = closenessGiven_;
    place.bgm = musicName_;
    place.background = backgroundPath_;
    StoryStage stage = StoryStage::capture(textBox, headerLayer ? headerLayer->imgHeaderBar.get() : nullptr,
                                           layerEffectOn, layerEffectUnder);
    // Before the header exists, its bar is as the stored stage left it.
    if (!headerLayer) stage.headerBarShown = resumedStage_.headerBarShown;
    place.stage = stage.toText();
    place.endingKey = endingKey;
    place.history = history_.toText();
    return place;
}

void StoryScene::savePlace() {
    savePlaceAt(currentSetKey_, textNo);
}

void StoryScene::savePlaceAt(const std::string& set, int line) {
    if (!isDate() || storyEnded_) return;
    common::StoryPlace place = currentPlace();
    place.textSet = set;
    place.line = line;
    common::DataManager::getInstance().setStoryPlace(charaId, storyNo, place);
}

void StoryScene::askToLeave() {
    if (!isDate() || storyEnded_ || dialogOpen()) return;
    common::Sounds::playSE("dialog");
    if (auto ask = CommonDialogCreator::createLayer("leaveStory")) ask->showPriority();
}

void StoryScene::leaveDate() {
    // The place of the line on display is already stored; the date stays paid for.
    if (storyEnded_) return;
    storyEnded_ = true;
    isTouchEnabled = false;
    common::Sounds::stopAllSe();
    engine::Director::getInstance().replaceScene(CharacterRoomScene::createScene());
}
