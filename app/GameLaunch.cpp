#include "app/GameLaunch.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#if CLUBROOM_HAS_APP_DELEGATE
#include "AppDelegate.h"
#endif

namespace app {

#if CLUBROOM_HAS_APP_DELEGATE

namespace {
AppDelegate& application() {
    static AppDelegate delegate;
    return delegate;
}
}  // namespace

void launchGame() {
    application().applicationDidFinishLaunching();
}
void gameDidEnterBackground() {
    application().applicationDidEnterBackground();
}
void gameWillEnterForeground() {
    application().applicationWillEnterForeground();
}
void refitScreen() {
    AppDelegate::fitScreen();
}

#else

// NOTE: a build whose game has no application delegate yet (the build sets
// CLUBROOM_HAS_APP_DELEGATE once Classes/AppDelegate.cpp exists). The program then runs only
// the scenes it is told to open, on the engine's own lifecycle.
void launchGame() {
    engine::log(
        "clubroom: this build has no game start-up (Classes/AppDelegate.cpp); only opened scenes run");
}
void gameDidEnterBackground() {
    engine::Director::getInstance().stopAnimation();
}
void gameWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
}
void refitScreen() {
    auto& d = engine::Director::getInstance();
    engine::Size frame = d.getFrameSize();
    double ratio = static_cast<double>(frame.width / frame.height);
    bool tall = !(ratio > 0.74);  // a ratio that is not a number also keeps the design width
    d.setDesignResolutionSize(
        640, 1136, tall ? engine::ResolutionPolicy::FixedWidth : engine::ResolutionPolicy::ShowAll);
}

#endif

}  // namespace app
