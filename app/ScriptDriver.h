#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class HeadlessTextInput;
class RecordingAudio;
class Renderer;
}  // namespace engine

namespace desktop {
class DesktopHostBridge;
class RecordingHostBridge;
}  // namespace desktop

namespace app {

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

    ScriptDriver(DriverServices services, std::ostream& out);

    // Runs the script to its end or to the first FAIL or ERROR.
    int run(std::istream& script);
    // Runs one line (comments and blank lines pass).
    int runLine(const std::string& line, int number);
    // Advances virtual time by n frames.
    void advanceFrames(long n);

private:
    struct Command {
        int number;
        std::vector<std::string> words;  // words[0] is the command
        std::string raw;
        // The line after the first n words (one separating blank dropped), for texts with spaces.
        std::string restAfter(size_t n) const;
    };
    using Handler = int (ScriptDriver::*)(const Command&);

    int fail(const Command& c, const std::string& what);
    int error(const Command& c, const std::string& what);
    bool needWords(const Command& c, size_t min, size_t max, const char* usage, int& result);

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
    // Looking.
    int cmdPrint(const Command& c);
    int cmdTree(const Command& c);
    int cmdExpect(const Command& c);
    int cmdScreenshot(const Command& c);
    // Store, host and sound.
    int cmdGet(const Command& c);
    int cmdExpectGet(const Command& c);
    int cmdSet(const Command& c);
    int cmdHostCalls(const Command& c);
    int cmdVideoFinish(const Command& c);
    int cmdShareFinish(const Command& c);
    int cmdSounds(const Command& c);

    void touchDown(engine::Vec2 at);
    void touchUp(engine::Vec2 at);

    DriverServices services_;
    std::ostream& out_;
    std::map<std::string, Handler> handlers_;
    bool pressed_ = false;
    engine::Vec2 pressedAt_;
};

}  // namespace app
