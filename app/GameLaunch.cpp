#include "app/GameLaunch.h"

#include "AppDelegate.h"

namespace app {

namespace {
// The engine keeps the application object for the life of the process.
AppDelegate& application() {
    static AppDelegate delegate;
    return delegate;
}
}  // namespace

void launchGame() { application().applicationDidFinishLaunching(); }
void gameDidEnterBackground() { application().applicationDidEnterBackground(); }
void gameWillEnterForeground() { application().applicationWillEnterForeground(); }
// The same rule the game's start-up applies, so a resized window fits as a phone would.
void refitScreen() { AppDelegate::fitScreen(); }

}  // namespace app
