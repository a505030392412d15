#pragma once

#include <string>

#include "Common/LayoutView.h"
#include "Common/StoryPlace.h"
#include "Layer/HeaderLayer.h"
#include "Scene/StoryAutoPlay.h"
#include "Scene/StoryGestures.h"
#include "Scene/StoryHistory.h"
#include "Scene/StoryStage.h"
#include "engine/base/Value.h"
#include "engine/events/WheelHandler.h"
#include "engine/scene/Layer.h"

// The visual-novel player: one date of one character (or the prologue) typed line by line
// under a background, with characters, sounds, timelines and screen effects from its script,
// answers that change closeness, and the progress stored when the script runs out.
// Set-up and the stage's life are in StoryScene.cpp, the lines in StoryText.cpp, characters and
// effects in StoryCharacters.cpp, answers, skipping and the end in StoryChoices.cpp; leaving a
// date and going on at its stored line in StoryResume.cpp; the reader's aids (history, auto mode,
// the picture view, the back key and the wheel) in StoryReading.cpp.
class StoryScene : public LayoutView<StoryScene, engine::Layer>,
                   public engine::BackKeyHandler,
                   public engine::WheelHandler {
public:
    // Where the player goes when a story has run out; the kind names the factory to call.
    struct NextScene {
        enum class Kind { Menu, CharacterRoom, CharacterRoomShowReview, CharacterRoomRefererEnding };
        Kind kind = Kind::CharacterRoom;
        int chara = 0;  // the ending referer's character
        bool operator==(const NextScene&) const = default;
    };

    static engine::RefPtr<engine::Scene> createScene(int charaId, int storyNo, int firstTextNo);
    // Plays any text set of the character's story file as a story of its own (the prologue).
    static engine::RefPtr<engine::Scene> createScene(const std::string& storyKey, int charaId);

    static const view::MemberTable<StoryScene>& members();
    static const view::ControlSelectorTable<StoryScene>& controlSelectors();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onTimelineFinished(const char* name) override;
    const char* getTypeName() const override { return "StoryScene"; }

    // The story file of the character ("gameInfos/Story1.plist" for 1, 0 and any unknown id).
    std::string _getStoryPlislt() const;
    // Makes the text set `key` current (empty: the numbered story's own) and builds the
    // character nodes its entries from `textNo` on will place.
    void startText(const std::string& key);

    void showNextText();
    void finishShowText();
    void showAll();
    void onScreen(engine::Ref* sender, engine::ControlEvent event);

    void showCharacter(const engine::ValueMap& placements, const std::string& talkCharacterId);
    void hideAllCharacter();
    void runEffectAction(const engine::ValueVector& effects);

    void onChoice(engine::Ref* sender, engine::ControlEvent event);
    void onSkip(engine::Ref* sender, engine::ControlEvent event);

    // The reader's aids.
    void onLeave(engine::Ref* sender, engine::ControlEvent event);
    void onLog(engine::Ref* sender, engine::ControlEvent event);
    void onAuto(engine::Ref* sender, engine::ControlEvent event);
    // Closes the picture view, else (in a date) asks whether to leave it.
    bool onBackKey() override;
    // The wheel turned up opens the history.
    bool onWheel(float dy) override;
    void openHistory();
    bool isHistoryOpen() const { return historyOpen_; }
    bool isAutoOn() const { return autoPlay_.isOn(); }
    StoryGestures* getGestures() const { return gestures_.get(); }
    // Seconds between two letters at a stored text speed (0 slow .. 3 the whole line at once).
    static float letterInterval(int textSpeed);

    // The first ending of `endings` ("1", "2", … tried in order) whose threshold `closeness`
    // meets; empty when none does.
    static std::string chooseEnding(const engine::ValueMap& endings, int closeness);
    // The scene that follows a story that has run out.
    static NextScene decideNextScene(const std::string& storyKey, int storyNo, int charaId,
                                     bool reviewDialogDisplayed);

    // Layout members.
    engine::RefPtr<engine::Sprite> imgBg;
    engine::RefPtr<engine::Node> characters;
    engine::RefPtr<engine::Sprite> textBox;
    engine::RefPtr<engine::Label> labelText;
    engine::RefPtr<engine::Sprite> frameName;
    engine::RefPtr<engine::Label> labelTalkName;
    engine::RefPtr<engine::ControlButton> btnSkip;
    engine::RefPtr<engine::ControlButton> btnScreen;
    engine::RefPtr<engine::ControlButton> btnAllScreen;
    engine::RefPtr<engine::Sprite> frameChoice;
    engine::RefPtr<engine::Node> effectUnderText;
    engine::RefPtr<engine::Node> effectOnText;
    engine::RefPtr<engine::LayerColor> layerEffectUnder;
    engine::RefPtr<engine::LayerColor> layerEffectOn;
    engine::RefPtr<engine::Label> labelTap;
    engine::RefPtr<engine::ControlButton> btnLeave;
    engine::RefPtr<engine::ControlButton> btnLog;
    engine::RefPtr<engine::ControlButton> btnAuto;

    // Scene state.
    int charaId = 0;
    int storyNo = 1;
    int textNo = 1;
    std::string storyKey;
    std::string endingKey;
    engine::ValueMap facialExpressions;
    engine::ValueMap storyTexts;
    engine::ValueMap questions;
    engine::ValueVector loadedPlistFiles;
    bool isTextFinished = false;
    bool isActionRunning = false;
    bool isTouchEnabled = true;
    bool isChoiceEnabled = false;
    engine::RefPtr<HeaderLayer> headerLayer;

protected:
    friend LayoutView;
    StoryScene() = default;

private:
    // The entry numbered n of the current text set; null when there is none.
    const engine::ValueMap* entry(int n) const;
    engine::ValueMap* mutableEntry(int n);
    bool hasTextSet(const std::string& key) const;
    void buildCharacterNode(int id, const std::string& type);

    void playSounds(const engine::ValueVector& items);
    // Plays the named music in a loop ("stop" or empty: none) and remembers it as the date's.
    void playMusic(const std::string& bgm);
    void restoreAfterSkip(const std::string& musicBefore);
    // Plays a layout timeline as an action that holds taps until it completes.
    void runTimeline(const std::string& name);
    void runCharacterAction(engine::Node* node, const engine::ValueMap& action);
    // Clears isActionRunning `delay` seconds from now.
    void clearActionAfter(float delay);
    void placeEndOfLineCharacters(const engine::ValueMap& entry);

    void showChoices(int questionEntry);
    void finishTextSet();
    void endStory();
    // The text set an answer to the questions on display leads to when its set has no entry
    // after them; chooses the ending first (with the closeness the answer has given).
    std::string setAfterAnswer(const engine::ValueMap& question, int tag);
    // The result card of the date just ended, put on the scene that follows.
    void addResultCard(engine::Scene* next) const;

    // Leaving and going on (StoryResume.cpp).
    bool isDate() const { return storyKey.empty() && charaId >= 1; }
    // Plays the date from its stored line when it was left part-way; false when it starts anew.
    bool resumeStoredPlace(bool wasPlaying);
    common::StoryPlace currentPlace() const;
    // Stores the place after a line (the line on display, or the given one).
    void savePlace();
    void savePlaceAt(const std::string& set, int line);
    void askToLeave();
    void leaveDate();

    // The reader's aids (StoryReading.cpp).
    void setUpReading();
    // What a tap on a finished line does: its end effects, else the next line.
    void advanceLine();
    bool canAdvanceByItself() const;
    void tickAuto(float dt);
    bool dialogOpen() const;
    void setPaused(engine::Node* node, bool paused);

    bool storyEnded_ = false;
    // The timeline started by "startAction" or "endAction" that still holds taps.
    std::string pendingTimeline_;
    // The last ending key any choice of this scene made, for the ending's analytics label.
    std::string lastChosenEndingKey_;
    // The music the entries played or skipped so far have left ("stop" or empty: none), across
    // every text set of the story.
    std::string musicName_;
    // The text set on display and the background picture the entries have left.
    std::string currentSetKey_;
    std::string backgroundPath_;
    // What this date's answers have changed closeness by (from its first line, also across a
    // resume).
    int closenessGiven_ = 0;
    StoryHistory history_;
    // The stored stage a resumed date goes on with; its header bar waits for the header.
    StoryStage resumedStage_;
    bool resumed_ = false;
    StoryAutoPlay autoPlay_;
    engine::RefPtr<StoryGestures> gestures_;
    bool historyOpen_ = false;
};

using StorySceneLoader = ViewLoader<StoryScene, engine::LayerLoader>;
