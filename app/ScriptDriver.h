#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class HeadlessTextInput;
class Node;
class RecordingAudio;
class Renderer;
}  // namespace engine

namespace desktop {
class DesktopHostBridge;
class RecordingHostBridge;
}  // namespace desktop

namespace app {

class PictureAlpha;
class VirtualClock;

// What the driver works with. Anything left null makes the commands that need it an ERROR.
struct DriverServices {
    engine::RecordingAudio* audio = nullptr;
    engine::HeadlessTextInput* textInput = nullptr;
    desktop::RecordingHostBridge* host = nullptr;
    desktop::DesktopHostBridge* desktopHost = nullptr;
    engine::Renderer* renderer = nullptr;
    VirtualClock* clock = nullptr;
    std::function<void()> enteredBackground, willEnterForeground;
    // Closes the game as a killed app is closed and launches it again; points the given
    // services (the driver's own) at the new launch's. False with a sentence.
    std::function<bool(DriverServices& services, std::string& error)> restart;
};

// Runs a line-based script against the game in virtual time (docs/driver.md lists the
// commands). Output, FAIL and ERROR lines go to `out`. Time moves only with `wait` and
// `frames` (and the one frame `open` runs), 1/60 s per frame.
class ScriptDriver {
public:
    static constexpr float FrameTime = 1.0f / 60;
    // Exit codes: every command passed; an expectation failed; a command was malformed or
    // could not be carried out.
    enum Outcome { Passed = 0, Failed = 1, Error = 2 };

    // How long `until` may take when the script gives no `within SECONDS`, in game seconds.
    static constexpr double DefaultUntilLimit = 600;

    ScriptDriver(DriverServices services, std::ostream& out);
    ~ScriptDriver();

    // Runs the script to its end or to the first FAIL or ERROR. `path` is the script's file, beside
    // which `include` looks for fragments; without one they are looked for in the working folder.
    int run(std::istream& script, const std::string& path = {});
    // Advances virtual time by n frames.
    void advanceFrames(long n);

private:
    struct Command {
        std::string where;               // "line 12", or "FILE line 3, from line 12" in a fragment
        std::vector<std::string> words;  // words[0] is the command
        std::string raw;
        // The line after the first n words (one separating blank dropped), for texts with spaces.
        std::string restAfter(size_t n) const;
    };
    using Handler = int (ScriptDriver::*)(const Command&);

    // A script or an included fragment, its arguments already put in, and where each block that
    // `repeat`, `until` or `until-scene` opens has its `end`.
    struct Script {
        std::string name;    // as the include line gives it; empty for the main script
        std::string folder;  // where its own includes are looked for
        std::string from;    // the include line's place, for messages; empty for the main script
        int depth = 0;       // how many includes deep
        std::vector<std::string> lines;
        std::map<size_t, size_t> blockEnd;  // opening line index -> index of its `end`
    };
    int loadScript(std::istream& in, Script& script, const std::vector<std::string>* args);
    std::string where(const Script& script, size_t index) const;
    int runLines(const Script& script, size_t begin, size_t end);
    int runCommand(const Command& c);
    // Flow: the block after the line runs N times / until the condition holds; a fragment runs.
    int runRepeat(const Command& c, const Script& script, size_t open);
    int runUntil(const Command& c, const Script& script, size_t open);
    int runInclude(const Command& c, const Script& script);

    int fail(const Command& c, const std::string& what);
    int error(const Command& c, const std::string& what);
    bool needWords(const Command& c, size_t min, size_t max, const char* usage, int& result);
    // Looks up the PATH in word `word` of the line in the running scene. False, with `result`
    // set, when the path is malformed (ERROR) or, when `required`, matches nothing (FAIL).
    bool lookUp(const Command& c, size_t word, bool required, engine::Node*& node, int& result);

    // Time and scenes.
    int cmdWait(const Command& c);
    int cmdFrames(const Command& c);
    int cmdScene(const Command& c);
    int cmdExpectScene(const Command& c);
    int cmdOpen(const Command& c);
    int cmdNow(const Command& c);
    int cmdBackground(const Command& c);
    int cmdForeground(const Command& c);
    int cmdRestart(const Command& c);
    // Fingers and keys.
    int cmdTap(const Command& c);
    int cmdTapIf(const Command& c);
    int cmdTapAt(const Command& c);
    int cmdPress(const Command& c);
    int cmdRelease(const Command& c);
    int cmdType(const Command& c);
    int cmdBack(const Command& c);
    int cmdSlide(const Command& c);
    // Looking.
    int cmdPrint(const Command& c);
    int cmdTree(const Command& c);
    int cmdExpect(const Command& c);
    int expectLetters(const Command& c, engine::Node* node);
    // Values seen once and compared later (across a restart): "keep NAME text PATH|get KEY".
    int cmdKeep(const Command& c);
    int cmdExpectKept(const Command& c);
    int currentValue(const Command& c, const std::string& kind, const std::string& where, std::string& value);
    int cmdScreenshot(const Command& c);
    int cmdCheckScreen(const Command& c);
    // Store, host and sound.
    int cmdGet(const Command& c);
    int cmdExpectGet(const Command& c);
    int cmdSet(const Command& c);
    int cmdHostCalls(const Command& c);
    int cmdVideoFinish(const Command& c);
    int cmdShareFinish(const Command& c);
    int cmdSounds(const Command& c);
    int cmdExpectSound(const Command& c);
    int cmdExpectNoSound(const Command& c);
    int cmdExpectHostCall(const Command& c);
    int cmdExpectNoHostCall(const Command& c);
    // Moves what the audio and the host recorded into the calls not yet printed or checked.
    void collectCalls();
    int expectCall(const Command& c, std::vector<std::string>& calls, const char* kind);
    int expectNoCall(const Command& c, std::vector<std::string>& calls, const char* kind);

    void touchDown(engine::Vec2 at);
    void touchUp(engine::Vec2 at);

    DriverServices services_;
    std::ostream& out_;
    std::map<std::string, Handler> handlers_;
    // The pictures check-screen has looked at, decoded once.
    std::unique_ptr<PictureAlpha> pictures_;
    bool pressed_ = false;
    std::map<std::string, std::string> kept_;
    engine::Vec2 pressedAt_;
    long framesRun_ = 0;
    // Audio and host calls (as `sounds` and `host-calls` print them) not yet printed or used up by a check.
    std::vector<std::string> sounds_, hostCalls_;
};

}  // namespace app
