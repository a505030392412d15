/*
 * Runs a script's commands against the game, one at a time. runCommand finds the handler for the
 * first word; the handler checks its words, looks up nodes from the running scene and answers
 * Passed, Failed for an unmet expectation or Error for a command that cannot be carried out. Game
 * time moves only through advanceFrames, so touches and host events act at once but their
 * animations need a later `wait` or `frames`. A pressed finger is remembered between commands, and
 * commands that would need a second one refuse to run.
 */
#include "app/ScriptDriver.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "app/NodeQuery.h"
#include "app/SceneOpeners.h"
#include "app/ScriptWords.h"
#include "app/VirtualClock.h"
#include "app/check/PictureAlpha.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Slider.h"

namespace app {

namespace {
// The driver's finger; the window's mouse is touch 0.
constexpr int DriverTouchId = 1;
}  // namespace

// Skips n words, counting the command itself, and then exactly one blank. For `type box  hi`,
// restAfter(2) gives " hi": the second space belongs to the text. The result is empty when the
// line ends with or before the nth word. n is at least 1.
std::string ScriptDriver::Command::restAfter(size_t n) const {
    size_t pos = 0;
    for (size_t w = 0; w < n; ++w) {
        pos = raw.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) return {};
        pos = raw.find_first_of(" \t", pos);
        if (pos == std::string::npos) return {};
    }
    return raw.substr(pos + 1);
}

ScriptDriver::ScriptDriver(DriverServices services, std::ostream& out)
    : services_(std::move(services)), out_(out) {
    // Maps each command word to its member function. A new command needs an entry here, or
    // runCommand reports it as unknown.
    handlers_ = {
        {"wait", &ScriptDriver::cmdWait},
        {"frames", &ScriptDriver::cmdFrames},
        {"scene", &ScriptDriver::cmdScene},
        {"expect-scene", &ScriptDriver::cmdExpectScene},
        {"open", &ScriptDriver::cmdOpen},
        {"now", &ScriptDriver::cmdNow},
        {"background", &ScriptDriver::cmdBackground},
        {"foreground", &ScriptDriver::cmdForeground},
        {"restart", &ScriptDriver::cmdRestart},
        {"tap", &ScriptDriver::cmdTap},
        {"tap-if", &ScriptDriver::cmdTapIf},
        {"tap-at", &ScriptDriver::cmdTapAt},
        {"press", &ScriptDriver::cmdPress},
        {"release", &ScriptDriver::cmdRelease},
        {"type", &ScriptDriver::cmdType},
        {"back", &ScriptDriver::cmdBack},
        {"slide", &ScriptDriver::cmdSlide},
        {"print", &ScriptDriver::cmdPrint},
        {"tree", &ScriptDriver::cmdTree},
        {"expect", &ScriptDriver::cmdExpect},
        {"keep", &ScriptDriver::cmdKeep},
        {"expect-kept", &ScriptDriver::cmdExpectKept},
        {"screenshot", &ScriptDriver::cmdScreenshot},
        {"check-screen", &ScriptDriver::cmdCheckScreen},
        {"get", &ScriptDriver::cmdGet},
        {"expect-get", &ScriptDriver::cmdExpectGet},
        {"set", &ScriptDriver::cmdSet},
        {"host-calls", &ScriptDriver::cmdHostCalls},
        {"video-finish", &ScriptDriver::cmdVideoFinish},
        {"share-finish", &ScriptDriver::cmdShareFinish},
        {"sounds", &ScriptDriver::cmdSounds},
        {"expect-sound", &ScriptDriver::cmdExpectSound},
        {"expect-no-sound", &ScriptDriver::cmdExpectNoSound},
        {"expect-host-call", &ScriptDriver::cmdExpectHostCall},
        {"expect-no-host-call", &ScriptDriver::cmdExpectNoHostCall},
    };
}

// Defined here, where PictureAlpha is a complete type, which destroying the driver's pictures_
// requires.
ScriptDriver::~ScriptDriver() = default;

// The command must have at least one word, so blank lines have to be dropped before they get here.
int ScriptDriver::runCommand(const Command& c) {
    auto it = handlers_.find(c.words[0]);
    if (it == handlers_.end()) return error(c, "unknown command \"" + c.words[0] + "\"");
    int result = (this->*(it->second))(c);
    // Flushed after every command, so its output is out before the next one starts, even if that
    // one never returns.
    out_.flush();
    return result;
}

// Reports an expectation the game did not meet, repeating the command without its indentation.
// Returns Failed so that a handler can report and leave in one statement.
int ScriptDriver::fail(const Command& c, const std::string& what) {
    out_ << "FAIL " << c.where << ": " << c.raw.substr(c.raw.find_first_not_of(" \t")) << ": " << what
         << std::endl;
    return Failed;
}

// Reports a command that could not be carried out as written or in this run. The message does not
// repeat the command, only where it stands.
int ScriptDriver::error(const Command& c, const std::string& what) {
    out_ << "ERROR " << c.where << ": " << what << std::endl;
    return Error;
}

// Counts the words after the command, both limits included: `tree` has 0 and `tree PATH` has 1, so
// its limits are 0 and 1. `result` is set only when the answer is false, and the handler then
// returns it.
bool ScriptDriver::needWords(const Command& c, size_t min, size_t max, const char* usage, int& result) {
    size_t args = c.words.size() - 1;
    if (args >= min && args <= max) return true;
    result = error(c, std::string("usage: ") + usage);
    return false;
}

// Has three outcomes: a malformed path is an error even when the node is optional; a node not
// found is a failure if `required`; otherwise true is returned, and `node` may be null when it was
// not required.
bool ScriptDriver::lookUp(const Command& c, size_t word, bool required, engine::Node*& node, int& result) {
    std::string why;
    node = findNodeByPath(engine::Director::getInstance().getRunningScene(), c.words[word], why);
    if (!why.empty()) {
        result = error(c, why);
        return false;
    }
    if (!node && required) {
        result = fail(c, "no node matches " + c.words[word]);
        return false;
    }
    return true;
}

void ScriptDriver::advanceFrames(long n) {
    auto& director = engine::Director::getInstance();
    for (long i = 0; i < n; ++i) {
        // The clock moves before the frame, so game code that asks for the time during the frame
        // gets the moment the frame stands for. A run without a virtual clock still runs its
        // frames.
        if (services_.clock) services_.clock->advance(FrameTime);
        // Pictures the game captured are complete before the frame that tells it so.
        director.finishCaptures();
        director.mainLoop(FrameTime);
        ++framesRun_;
    }
}

// --- time and scenes ---------------------------------------------------------------------------

int ScriptDriver::cmdWait(const Command& c) {
    int r = Passed;
    if (!needWords(c, 1, 1, "wait SECONDS", r)) return r;
    double s = 0;
    // At sixty frames a second the upper limit comes to 600,000,000 frames, the same as for
    // `frames`, which still fits a 32-bit long.
    if (!parseReal(c.words[1], s) || s < 0 || s > 1e7) return error(c, "wait takes seconds, e.g. wait 2.5");
    // Rounded to the nearest frame, since the division can land just below a whole number. At
    // sixty frames a second, `wait 2.5` runs 150 frames and `wait 0.005` runs none.
    advanceFrames(std::lround(s / FrameTime));
    return Passed;
}

int ScriptDriver::cmdFrames(const Command& c) {
    int r = Passed;
    if (!needWords(c, 1, 1, "frames N", r)) return r;
    long n = 0;
    if (!parseWhole(c.words[1], n) || n < 0 || n > 600000000)
        return error(c, "frames takes a whole number of frames, e.g. frames 10");
    advanceFrames(n);
    return Passed;
}

int ScriptDriver::cmdScene(const Command& c) {
    int r = Passed;
    if (!needWords(c, 0, 0, "scene", r)) return r;
    out_ << "scene " << sceneName(engine::Director::getInstance().getRunningScene()) << std::endl;
    return Passed;
}

int ScriptDriver::cmdExpectScene(const Command& c) {
    int r = Passed;
    if (!needWords(c, 1, 1, "expect-scene NAME", r)) return r;
    std::string name = sceneName(engine::Director::getInstance().getRunningScene());
    // The whole name has to match, including upper and lower case.
    return name == c.words[1] ? Passed : fail(c, "the scene is " + name);
}

int ScriptDriver::cmdOpen(const Command& c) {
    int r = Passed;
    if (!needWords(c, 1, 64, "open NAME ARGS...", r)) return r;
    std::string why;
    // needWords has made sure of a scene name, so this start is within the words. `open NAME`
    // alone passes an empty list, and the opener decides whether that will do.
    std::vector<std::string> args(c.words.begin() + 2, c.words.end());
    engine::RefPtr<engine::Scene> scene = openScene(c.words[1], args, why);
    // A scene that cannot be made leaves the running one untouched, because nothing has been
    // replaced yet.
    if (!scene) return error(c, why);
    auto& director = engine::Director::getInstance();
    // The first scene of a run has none to replace, so it has to start the director instead.
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
    // One frame, so the new scene is on stage for the next command.
    advanceFrames(1);
    return Passed;
}

int ScriptDriver::cmdNow(const Command& c) {
    int r = Passed;
    if (!needWords(c, 1, 1, "now UNIX", r)) return r;
    if (!services_.clock) return error(c, "this run has no virtual clock");
    // Read into 64 bits, so a number just past the 32-bit range is still parsed and then refused
    // by the range test. Negative times, before 1970, are accepted.
    int64_t t = 0;
    if (!parseWhole(c.words[1], t) || t < INT32_MIN || t > INT32_MAX)
        return error(c, "now takes a Unix time in seconds that fits 32 bits");
    // Only sets the clock and runs no frame, so code that looks at the time once a frame notices
    // the jump at the next `wait` or `frames`.
    services_.clock->set(t);
    return Passed;
}

int ScriptDriver::cmdBackground(const Command& c) {
    int r = Passed;
    if (!needWords(c, 0, 0, "background", r)) return r;
    if (!services_.enteredBackground) return error(c, "no application lifecycle in this run");
    // Calls the application's own hook and runs no frames. How long the game stays away is up to
    // the script, for instance through `now` before `foreground`.
    services_.enteredBackground();
    return Passed;
}

int ScriptDriver::cmdForeground(const Command& c) {
    int r = Passed;
    if (!needWords(c, 0, 0, "foreground", r)) return r;
    if (!services_.willEnterForeground) return error(c, "no application lifecycle in this run");
    services_.willEnterForeground();
    return Passed;
}

int ScriptDriver::cmdRestart(const Command& c) {
    int r = Passed;
    if (!needWords(c, 0, 0, "restart", r)) return r;
    if (!services_.restart) return error(c, "this run cannot restart the game");
    // The driver's note of a pressed finger would outlive the restart, and the new launch would
    // get the end of a touch it never saw begin.
    if (pressed_) return error(c, "a finger is still pressed; release it first");
    // What the old launch recorded stays for `sounds`, `host-calls` and their checks.
    collectCalls();
    std::string why;
    if (!services_.restart(services_, why)) return error(c, "the game could not start again: " + why);
    return Passed;
}

// --- fingers -----------------------------------------------------------------------------------

void ScriptDriver::touchDown(engine::Vec2 at) {
    // Noted for the other commands, which refuse to start another touch while this is set. The
    // position lets touchUp tell whether the finger has moved.
    pressed_ = true;
    pressedAt_ = at;
    engine::Director::getInstance().getEventDispatcher().touchBegan(DriverTouchId, at);
}

void ScriptDriver::touchUp(engine::Vec2 at) {
    pressed_ = false;
    auto& events = engine::Director::getInstance().getEventDispatcher();
    // A finger lifted elsewhere is first reported as moved there, since the end alone would hide
    // the drag. A tap lifts where it pressed and sends no move.
    if (!(at == pressedAt_)) events.touchMoved(DriverTouchId, at);
    events.touchEnded(DriverTouchId, at);
}

int ScriptDriver::cmdTap(const Command& c) {
    int r = Passed;
    if (!needWords(c, 1, 1, "tap PATH", r)) return r;
    if (pressed_) return error(c, "a finger is still pressed; release it first");
    engine::Node* node = nullptr;
    if (!lookUp(c, 1, true, node, r)) return r;
    // Only the node's centre is used: the touch is sent to that point, and whatever takes touches
    // there gets it. A covered or hidden node therefore does not make `tap` fail; a script has to
    // check the effect.
    engine::Vec2 at = worldCentre(node);
    touchDown(at);
    touchUp(at);
    return Passed;
}

int ScriptDriver::cmdTapIf(const Command& c) {
    int r = Passed;
    if (!needWords(c, 1, 1, "tap-if PATH", r)) return r;
    if (pressed_) return error(c, "a finger is still pressed; release it first");
    engine::Node* node = nullptr;
    if (!lookUp(c, 1, false, node, r)) return r;
    // A node that is absent or not shown passes without a touch, which suits dialogs that only
    // sometimes appear. A malformed path has already ended in an error.
    if (!node || !isShownOnScreen(node)) return Passed;
    engine::Vec2 at = worldCentre(node);
    touchDown(at);
    touchUp(at);
    return Passed;
}

int ScriptDriver::cmdTapAt(const Command& c) {
    int r = Passed;
    if (!needWords(c, 2, 2, "tap-at X Y", r)) return r;
    if (pressed_) return error(c, "a finger is still pressed; release it first");
    double x = 0, y = 0;
    if (!parseReal(c.words[1], x) || !parseReal(c.words[2], y))
        return error(c, "tap-at takes two numbers in design units");
    // The point is used as given, with no node looked up, so it need not lie on anything.
    engine::Vec2 at(static_cast<float>(x), static_cast<float>(y));
    touchDown(at);
    touchUp(at);
    return Passed;
}

int ScriptDriver::cmdPress(const Command& c) {
    int r = Passed;
    if (!needWords(c, 1, 1, "press PATH", r)) return r;
    if (pressed_) return error(c, "a finger is already pressed");
    engine::Node* node = nullptr;
    if (!lookUp(c, 1, true, node, r)) return r;
    // The finger stays down when the command ends. Frames run before `release` count as holding
    // it, which is how a script makes a long press.
    touchDown(worldCentre(node));
    return Passed;
}

int ScriptDriver::cmdRelease(const Command& c) {
    int r = Passed;
    if (!needWords(c, 1, 1, "release PATH", r)) return r;
    if (!pressed_) return error(c, "no finger is pressed");
    engine::Node* node = nullptr;
    // A path that finds nothing leaves the finger pressed, so a later `release` can still lift it.
    if (!lookUp(c, 1, true, node, r)) return r;
    // The node may differ from the pressed one; touchUp then sends a move to its centre first,
    // which makes the pair a drag.
    touchUp(worldCentre(node));
    return Passed;
}

// The platform's back key (Escape, the phone's back key), through the one entry every platform uses.
int ScriptDriver::cmdBack(const Command& c) {
    int r = Passed;
    if (!needWords(c, 0, 0, "back", r)) return r;
    if (pressed_) return error(c, "a finger is still pressed; release it first");
    engine::Director::getInstance().dispatchBackKey();
    return Passed;
}

// A finger put on the slider's thumb, dragged along the track to where VALUE lies and lifted:
// the slider and its handlers see exactly what a player's drag gives them.
int ScriptDriver::cmdSlide(const Command& c) {
    int r = Passed;
    if (!needWords(c, 2, 2, "slide PATH VALUE", r)) return r;
    if (pressed_) return error(c, "a finger is still pressed; release it first");
    double value = 0;
    if (!parseReal(c.words[2], value)) return error(c, "slide takes a number as the value");
    engine::Node* node = nullptr;
    if (!lookUp(c, 1, true, node, r)) return r;
    auto* slider = dynamic_cast<engine::Slider*>(node);
    if (!slider) return fail(c, std::string("it is a ") + node->getTypeName() + ", not a slider");
    // Starts from the slider's present value, where its thumb is. Both points are worked out
    // before the touch, so changes made during the drag do not shift its path.
    const engine::Vec2 from = slider->worldPointForValue(slider->getValue());
    const engine::Vec2 to = slider->worldPointForValue(static_cast<float>(value));
    touchDown(from);
    // In steps of at most 4 units, as a real finger reports a drag.
    const int steps = std::max(1, static_cast<int>((to - from).length() / 4));
    auto& events = engine::Director::getInstance().getEventDispatcher();
    // The touch already began at step 0, and touchUp sends the move to the end point itself, so
    // only the steps between are sent here. A drag of 100 units has 25 steps, 24 of them in this
    // loop; a very short one has a single step and skips it.
    for (int i = 1; i < steps; ++i)
        events.touchMoved(DriverTouchId, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    touchUp(to);
    return Passed;
}

}  // namespace app
