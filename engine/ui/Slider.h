#pragma once

#include "engine/ui/Control.h"

namespace engine {

class Scale9Sprite;
class Sprite;

// A horizontal slider: a track, a fill that covers the track from its left end to the thumb,
// and a thumb. Its value lies in [minimum, maximum] on a grid of `step` from the minimum (step
// 0: any value). A finger pressed on the slider moves the thumb under it at once and drags it;
// every change of the value reports ValueChanged, and lifting the finger TouchUpInside (or
// TouchUpOutside when it was lifted off the slider). A slider inside a scroll view hands a
// drag the view takes over to it, as a button does (TouchCancel).
//
// The content size is the track's length plus the thumb's width (the thumb never hangs out of
// it) by the taller of track and thumb; the thumb's centre runs along the track from its left to
// its right end.
class Slider : public Control {
public:
    static RefPtr<Slider> create();
    const char* getTypeName() const override { return "Slider"; }

    // Pictures; the track and the fill are stretched to the track size.
    void setTrack(Scale9Sprite* track);
    void setFill(Scale9Sprite* fill);
    void setThumb(Sprite* thumb);
    // The track's length and height; the fill has the same height.
    void setTrackSize(const Size& size);
    const Size& getTrackSize() const { return trackSize_; }

    // A range whose maximum is not above its minimum is refused (with a log line).
    void setRange(float minimum, float maximum);
    float getMinimum() const { return minimum_; }
    float getMaximum() const { return maximum_; }
    // A negative or non-finite step counts as 0.
    void setStep(float step);
    float getStep() const { return step_; }
    // Held to the range and put on the grid; reports nothing (the code that sets it knows).
    void setValue(float value);
    float getValue() const { return value_; }

    // Where on the screen the thumb's centre stands for `value` (held and put on the grid).
    Vec2 worldPointForValue(float value) const;

    void setEnabled(bool enabled) override;
    void onExit() override;

protected:
    Slider();
    ~Slider() override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void needsLayout() override;

private:
    template <typename Picture>
    void replacePicture(RefPtr<Picture>& slot, Picture* picture, int z);
    float heldAndSnapped(float value) const;
    float valueAtLocalX(float x) const;
    float thumbX(float value) const;
    float margin() const;
    // Moves the value under the finger; ValueChanged when it changed.
    void follow(Touch* touch);
    void layoutPictures();

    RefPtr<Scale9Sprite> track_, fill_;
    RefPtr<Sprite> thumb_;
    Size trackSize_{200, 20};
    float minimum_ = 0, maximum_ = 1, step_ = 0, value_ = 0;
    int touchId_ = -1;
};

}  // namespace engine
