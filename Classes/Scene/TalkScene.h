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
class TalkScene : public LayoutView<TalkScene, engine::Layer>,
                  public engine::BackKeyHandler,
                  public engine::EditBoxDelegate {
public:
    static engine::RefPtr<engine::Scene> createScene(const engine::ValueMap& characterInfo);

    static const view::MemberTable<TalkScene>& members();
    static const view::ControlSelectorTable<TalkScene>& controlSelectors();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    const char* getTypeName() const override { return "TalkScene"; }
    // The screen's back button (a text being typed stops being edited first).
    bool onBackKey() override;

    // Rebuilds the balloons from the thread file and stores the character's posts as read.
    void setTalkContents();
    // The same from a thread already in memory (no file read).
    void setTalkContents(engine::ValueMap thread);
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
    // A post is at most this many characters, as on a phone's messenger; the count shows once
    // the box is four-fifths full.
    static constexpr int MaxPostLength = 200;
    static constexpr int CountShownFrom = MaxPostLength * 4 / 5;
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
    engine::RefPtr<engine::Label> labelLength;  // "n/200" above the box
    std::string inputText;  // the text as last typed
    bool isBusy = false;    // a screenshot share is under way

protected:
    friend LayoutView;
    TalkScene() = default;

private:
    // One balloon on screen, oldest first in shown_.
    struct ShownPost {
        int key = 0;
        bool player = false;
        int timestamp = 0;
        engine::RefPtr<engine::Node> cell;
        engine::RefPtr<engine::Node> separator;  // above the oldest post of its day, else null
        float balloonHeight = 0;
    };

    void createEditBox();
    void showLength();
    ShownPost makeShownPost(int key, engine::ValueMap& record);
    void setSeparator(ShownPost& post, const ShownPost* older);
    // The read marks of the player's balloons as the thread decides them.
    void applyReadMarks(const std::vector<bool>& marks);
    // Puts every balloon and separator where a full layout puts them, newest at the bottom.
    void placePosts();
    // Shows a post just appended without rebuilding the others; false when the thread written
    // is not the one shown plus that post (then the caller lays it out again).
    bool showAppendedPost(const engine::ValueMap& written, int key);

    std::vector<ShownPost> shown_;
};

using TalkSceneLoader = ViewLoader<TalkScene, engine::LayerLoader>;
