#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace app {

// Where the game keeps its save and finds its content.
struct Folders {
    std::string data;                    // created if needed; ends without '/'
    std::vector<std::string> resources;  // content folders, searched in order
};

// Why the game cannot start: `message` for the terminal (what failed, with the path and the
// system's reason), `advice` for the player in the window (what it means, in the player's
// language). windowText() is what the window shows.
struct StartupError {
    std::string message;
    std::string advice;
    std::string windowText() const { return advice + "\n\n" + message; }
};
// The title of the window that shows a StartupError.
inline constexpr const char* StartupErrorTitle = "游戏无法启动";

// The save folder: --data-dir, else $XDG_DATA_HOME/clubroom, else ~/.local/share/clubroom.
// Content: --resources, else the Resources/ folders found beside the program (built or
// installed) and then in the source tree. False with the reason in `error`.
bool resolveFolders(const AppOptions& options, Folders& folders, StartupError& error);

// The save's file in the data folder, and the name it had before it had one of its own.
inline constexpr const char* SaveFileName = "save.sqlite";
inline constexpr const char* EarlierSaveFileName = "UserDefault.sqlite";

// A save under the earlier name moves to SaveFileName, once, when no save has the new name yet.
// False when it is there and cannot be moved (logged).
bool moveEarlierSave(const std::string& dataFolder);

// The engine's part of start-up, in the order the game relies on: the content search path (the
// files the game cannot start without must be there), the writable folder (it must take new
// files), then the key/value store at DATA/save.sqlite (moved from its earlier name). False with
// the real reason in `error`: files missing, a folder that cannot be written, another clubroom
// holding the store.
bool prepareEngine(const Folders& folders, StartupError& error);

// At exit, before a runner drops its renderer and window: the scene ends and every service the
// runner installed (renderer, texture listener, host, HTTP, text input, audio) is released.
void releaseEngineServices();

// Undoes prepareEngine at exit: the store is closed.
void shutDownEngine();

}  // namespace app
