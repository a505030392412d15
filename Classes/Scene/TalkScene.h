#pragma once

#include <string>

#include "Common/LayoutView.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/UIScrollView.h"

// One character's chat thread: balloons newest at the bottom, with day separators, times and
// read marks, and a box in which the player types a post that the character answers 0.8 s
// later with a line from its reply pool. Showing the thread marks the character's posts read.
class TalkScene : public LayoutView<TalkScene, engine::Layer>, public engine::EditBoxDelegate {
public:
    static engine::RefPtr<engine::Scene> createScene(const engine::ValueMap& characterInfo);

    static const view::MemberTable<TalkScene>& members();
    static const view::ControlSelectorTable<TalkScene>& controlSelectors();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    const char* getTypeName() const override { return "TalkScene"; }

    // Rebuilds the balloons from the thread file and stores the character's posts as read.
    void setTalkContents();
    // Appends a read post to the thread; on success refreshes and, for a player post,
    // schedules the character's reply.
    void addTalkLog(const engine::Value& postUser, const engine::Value& contents,
                    const engine::Value& postTimestamp);
    // Posts one line picked at random from the character's reply pool.
    void addCharacterTalkLog();
    void finishScreenShotCallback(engine::Ref* object);

    void onBack(engine::Ref* sender, engine::ControlEvent event);
    void onInputText(engine::Ref* sender, engine::ControlEvent event);
    void onTweet(engine::Ref* sender, engine::ControlEvent event);

    // --- EditBoxDelegate ---------------------------------------------------------------------
    void editBoxEditingDidBegin(engine::EditBox* box) override { (void)box; }
    void editBoxEditingDidEnd(engine::EditBox* box) override { (void)box; }
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;

    static constexpr float InnerWidth = 640;
    // The pending reply is an action of the scene with this tag.
    static constexpr int ReplyActionTag = 8021;

    engine::RefPtr<engine::Label> labelTitle;
    engine::RefPtr<engine::Label> labelBack;
    engine::RefPtr<engine::Sprite> footer;

    engine::ValueMap characterInfo;
    int charaId = 0;
    engine::ValueMap talkInfo;    // the character's entry of "gameInfos/Talk.plist"
    engine::ValueMap talkLogMap;  // the thread as last laid out
    engine::RefPtr<engine::UIScrollView> scrollView;
    engine::RefPtr<engine::EditBox> editBox;
    std::string inputText;  // the text as last typed
    bool isBusy = false;    // a screenshot share is under way

protected:
    friend LayoutView;
    TalkScene() = default;

private:
    void createEditBox();
    void addDaySeparator(int timestamp, float y);

    // The time of the player post the pending reply answers.
    int answeredPostTime_ = 0;
};

using TalkSceneLoader = ViewLoader<TalkScene, engine::LayerLoader>;
