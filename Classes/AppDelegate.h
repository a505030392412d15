#pragma once

#include "engine/scene/Director.h"

// The application object: launch, background and foreground, and the end of the
// ad-configuration request.
class AppDelegate {
public:
    // Called once the window (or the off-screen surface) exists; returns true.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    static void pelloraCallback(int status);

    // The screen-fit rule: tall and narrow frames (width / height up to 0.74, and a frame whose
    // ratio is not a number) keep the design width; squarer ones show the whole design area.
    static engine::ResolutionPolicy policyForFrame(float width, float height);
    // Applies the rule to the director's frame size.
    static void fitScreen();
};
