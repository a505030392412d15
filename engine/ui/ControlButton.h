#pragma once

#include <map>
#include <string>

#include "engine/ui/Control.h"

namespace engine {

class Label;
class Scale9Sprite;
class SpriteFrame;

// A button with a scale-9 background and a title per state. Event sequence of one touch:
// TouchDown when pressed inside; while moving DragInside / DragOutside, and DragEnter / DragExit
// when the finger crosses the edge; then TouchUpInside or TouchUpOutside when lifted, or
// TouchCancel when the touch is cancelled or a scroll view around the button takes it over. A
// button disabled while pressed stops reporting that touch.
//
// The button's size is that of its backgrounds: the preferred size when one is set, otherwise
// the normal background's own size grown to hold the title and its margins. Children the game
// adds (captions, badges) sit in that rectangle with the origin at its bottom left.
class ControlButton : public Control {
public:
    static constexpr float ZoomScale = 1.1f;
    static constexpr float MarginH = 8, MarginV = 2;

    static RefPtr<ControlButton> create();
    static RefPtr<ControlButton> create(Scale9Sprite* background);
    static RefPtr<ControlButton> create(const std::string& title, const std::string& font, float size);
    static RefPtr<ControlButton> create(Label* title, Scale9Sprite* background);
    const char* getTypeName() const override { return "ControlButton"; }

    // Backgrounds per state; a state without its own shows the normal one.
    void setBackgroundSpriteForState(Scale9Sprite* sprite, State state);
    // Wraps the frame in a new scale-9 sprite; a null frame is ignored with a log line.
    void setBackgroundSpriteFrameForState(SpriteFrame* frame, State state);
    Scale9Sprite* getBackgroundSpriteForState(State state) const;
    // The background shown now.
    Scale9Sprite* getBackgroundSprite() const;

    // Titles and their colours per state; a state without its own uses the normal one's.
    void setTitleForState(const std::string& title, State state);
    std::string getTitleForState(State state) const;
    void setTitleColorForState(const Color3B& color, State state);
    Color3B getTitleColorForState(State state) const;
    void setTitleLabel(Label* label);
    Label* getTitleLabel() const { return title_.get(); }

    // Size of the backgrounds; a zero width or height follows the title.
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return preferredSize_; }
    void setMargins(float horizontal, float vertical);

    // Grows the button by ZoomScale while it is held (on by default).
    void setZoomOnTouchDown(bool zoom) { zoomOnTouchDown_ = zoom; }
    bool getZoomOnTouchDown() const { return zoomOnTouchDown_; }
    bool isPushed() const { return pushed_; }

    void setEnabled(bool enabled) override;
    void setHighlighted(bool highlighted) override;
    void onExit() override;

protected:
    ControlButton(Label* title, Scale9Sprite* background);
    ~ControlButton() override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void needsLayout() override;

private:
    bool isInsideNow(Touch* touch) const;
    void endPress();
    void zoom(bool in);

    RefPtr<Label> title_;
    std::map<State, RefPtr<Scale9Sprite>> backgrounds_;
    std::map<State, std::string> titles_;
    std::map<State, Color3B> titleColors_;
    Size preferredSize_;
    float marginH_ = MarginH, marginV_ = MarginV;
    bool zoomOnTouchDown_ = true;
    bool pushed_ = false;
    int touchId_ = -1;
    float scaleBeforeZoom_ = 1;
    bool zoomed_ = false;
    bool layingOut_ = false;
};

}  // namespace engine
