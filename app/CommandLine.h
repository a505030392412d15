#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the player or a script asked for on the command line.
struct AppOptions {
    bool headless = false;
    bool fullscreen = false;
    bool help = false;
    int windowWidth = 360, windowHeight = 640;   // --window WxH
    int screenWidth = 640, screenHeight = 1136;  // --screen WxH (headless frame size)
    std::string dataDir;                         // --data-dir; "" = the user's data folder
    std::string resourcesDir;                    // --resources; "" = found beside the program
    std::string script;                          // --script FILE ("-" = standard input)
    std::optional<int64_t> now;                  // --now UNIX (headless)
    uint32_t seed = 1;                           // --seed N (headless)
    std::vector<std::string> open;               // --open NAME ARGS… (the rest of the line)
    std::string renderer = "software";           // --renderer software|gl (the window)
};

// Parses argv (without argv[0]); false with a sentence in `error` for an unknown option, a
// missing or malformed value, or options that do not go together.
bool parseCommandLine(const std::vector<std::string>& args, AppOptions& options, std::string& error);

// The usage text for --help.
std::string usageText();

// Parses "WxH" with both sides from 1 to 16384.
bool parseSize(const std::string& text, int& width, int& height);

}  // namespace app
