#pragma once

// Auto mode of the story: a line that has typed out (and whose staging has finished) moves on
// by itself after a pause that grows with its length; the stored auto speed (0..4) shortens it.
// The scene says every frame whether its line could be moved on by a tap now.
class StoryAutoPlay {
public:
    // Seconds to wait for a line of `letters` letters at auto speed `speed`: (0.8 + 0.04 per
    // letter) at the middle speed 2, times 1.8, 1.35, 1, 0.7, 0.45 for speeds 0..4.
    static float pauseFor(int letters, int speed);

    void setOn(bool on);
    bool isOn() const { return on_; }
    // One frame of dt seconds. `ready`: the line could be moved on by a tap now (typed out, no
    // action running, no answers, no history, no picture view). True when the pause is over:
    // the caller moves on, and the next line waits its own pause.
    bool tick(float dt, bool ready, int letters, int speed);

private:
    bool on_ = false;
    float waited_ = 0;
};
