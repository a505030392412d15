#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Node.h"

// The story screen's two gestures beside the tap, watched over every touch without taking one
// from the buttons beneath: a finger held still on the text for LongPressSeconds hides the text
// box and buttons to show the picture (the next tap anywhere brings them back and does nothing
// else), and a finger dragged down from the text opens the history. A touch that ended in a
// gesture is no tap for the text (tapWasGesture).
class StoryGestures : public engine::Node {
public:
    static constexpr float LongPressSeconds = 0.6f;
    // A finger that moves this far is dragging, not holding still.
    static constexpr float HoldTolerance = 20;
    // A drag down by this much opens the history.
    static constexpr float DragDownDistance = 80;

    static engine::RefPtr<StoryGestures> create();
    const char* getTypeName() const override { return "StoryGestures"; }

    // Where the gestures start (the text's tap areas while they are shown) and what lies over
    // them that keeps its own touches (the story's buttons, the answers).
    void setAreas(std::vector<engine::Node*> areas, std::vector<engine::Node*> buttons);
    // The nodes a long press hides; those already hidden stay hidden afterwards.
    void setPictureViewNodes(std::vector<engine::Node*> nodes);
    std::function<void()> onDragDown;
    // Told when the picture is shown (true) and when the text comes back (false).
    std::function<void(bool)> onPictureView;
    // False while a long press, a drag or a history stops gestures (the caller decides).
    std::function<bool()> canStart;

    bool isPictureView() const { return pictureView_; }
    // The touch that ended last (or is held now) was a gesture: the text must not take it as a tap.
    bool tapWasGesture() const { return gesture_; }
    // Shows the picture now, as a long press does.
    void showPicture();
    void showText();

    void onEnter() override;
    void onExit() override;

protected:
    StoryGestures();

private:
    bool began(engine::Touch* touch);
    void moved(engine::Touch* touch);
    void ended(engine::Touch* touch);
    bool startsGesture(engine::Vec2 at) const;
    static bool covers(const engine::Node* node, engine::Vec2 at);

    engine::RefPtr<engine::TouchListener> listener_;
    std::vector<engine::Node*> areas_, buttons_, pictureNodes_;
    std::vector<std::pair<engine::Node*, bool>> hidden_;
    bool tracking_ = false, gesture_ = false, pictureView_ = false;
    int touchId_ = -1;
    engine::Vec2 start_;
};
