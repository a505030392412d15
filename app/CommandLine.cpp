/*
 * Turns the argument words into AppOptions in two passes. readOption takes one option and its
 * value at a time, checks the value by itself and notes in Given which mode-bound options
 * appeared; checkMode then judges the combination once all words are read. Because of that split,
 * options may come in any order, except that --open swallows everything after it. The first error
 * stops the work, and the options may then be partly filled.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace app {

namespace {
template <typename T>
bool parseNumber(const std::string& text, T& value) {
    // from_chars skips no spaces and takes no plus sign, and it stops at the first character that
    // does not fit. Comparing end with the end of the text therefore refuses "12px", which would
    // otherwise read as 12.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}
}  // namespace

// Splits at the first x, so "360x640" gives 360 and 640, while "1x2x3" fails because "2x3" is not
// a whole number. The outputs are written only on success, so a caller's defaults survive a bad
// value.
bool parseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

std::string usageText() {
    return "usage: clubroom [--window WxH] [--fullscreen] [--renderer software|gl] [--data-dir DIR] [--resources DIR]\n"
           "                [--open NAME ARGS...]\n"
           "       clubroom --headless [--data-dir DIR] [--resources DIR] [--screen WxH] [--now UNIX] "
           "[--seed N]\n"
           "                --script FILE   (FILE - reads standard input)\n"
           "       clubroom --check-content [DIR]   (checks the content against the game's contracts)\n";
}

namespace {

// The options that may only be given in one of the two modes.
struct Given {
    // The values alone cannot show that an option was given: --window 360x640 equals the default.
    // Options whose default is false or empty need no flag here.
    bool window = false, screen = false, now = false, seed = false, renderer = false;
};

// Reads the option at args[i] and its value, moving i past what it took; false with the error.
// `--open` takes the rest of the line, so it ends the reading (`done`).
bool readOption(const std::vector<std::string>& args, size_t& i, AppOptions& o, Given& given, bool& done,
                std::string& error) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        // The next word is taken whatever it looks like, which is how --script accepts "-". Moving
        // i here keeps the loop in parseCommandLine from reading the value as an option.
        out = args[++i];
        return true;
    };
    std::string v;
    if (a == "--headless") {
        o.headless = true;
    } else if (a == "--fullscreen") {
        o.fullscreen = true;
    } else if (a == "--help" || a == "-h") {
        o.help = true;
    } else if (a == "--window" || a == "--screen") {
        if (!value(v)) return false;
        int& w = a == "--window" ? o.windowWidth : o.screenWidth;
        int& h = a == "--window" ? o.windowHeight : o.screenHeight;
        if (!parseSize(v, w, h)) {
            error = a + " takes WIDTHxHEIGHT in pixels, e.g. 360x640, not \"" + v + "\"";
            return false;
        }
        (a == "--window" ? given.window : given.screen) = true;
    } else if (a == "--renderer") {
        // The name is stored before it is checked, so a refused one stays in o.renderer; the
        // options count only when parsing succeeds.
        if (!value(o.renderer)) return false;
        if (o.renderer != "software" && o.renderer != "gl") {
            error = "--renderer takes software or gl, not \"" + o.renderer + "\"";
            return false;
        }
        given.renderer = true;
    } else if (a == "--data-dir") {
        return value(o.dataDir);
    } else if (a == "--resources") {
        return value(o.resourcesDir);
    } else if (a == "--script") {
        return value(o.script);
    } else if (a == "--now") {
        int64_t t = 0;
        if (!value(v)) return false;
        // Read as 64 bits, then held to the signed 32-bit range: 2147483647 passes and 2147483648
        // is refused.
        if (!parseNumber(v, t) || t < INT32_MIN || t > INT32_MAX) {
            error = "--now takes a Unix time in seconds, not \"" + v + "\"";
            return false;
        }
        o.now = t;
        given.now = true;
    } else if (a == "--seed") {
        if (!value(v)) return false;
        // The unsigned 32-bit type of o.seed sets the limits, so a minus sign or 4294967296 fails
        // in the parse itself.
        if (!parseNumber(v, o.seed)) {
            error = "--seed takes a whole number from 0 to 4294967295, not \"" + v + "\"";
            return false;
        }
        given.seed = true;
    } else if (a == "--open") {
        if (i + 1 >= args.size()) {
            error = "--open needs a scene name";
            return false;
        }
        // "--open story 2 3" stores story, 2 and 3. The check above ensures at least one word, so
        // checkMode can tell from a non-empty list that --open was used.
        o.open.assign(args.begin() + static_cast<long>(i) + 1, args.end());
        done = true;
    } else {
        error = "unknown option \"" + a + "\"";
        return false;
    }
    return true;
}

// The window's options and the script's options do not mix.
bool checkMode(const AppOptions& o, const Given& given, std::string& error) {
    // Help overrides any clash of modes, but an unknown option or bad value has already failed in
    // readOption.
    if (o.help) return true;
    if (o.headless) {
        if (o.script.empty()) {
            error = "--headless needs --script FILE";
            return false;
        }
        if (given.window || o.fullscreen || given.renderer || !o.open.empty()) {
            error = "--window, --fullscreen, --renderer and --open belong to the window; a script opens scenes itself";
            return false;
        }
    } else if (!o.script.empty() || given.screen || given.now || given.seed) {
        error = "--script, --screen, --now and --seed need --headless";
        return false;
    }
    return true;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, AppOptions& o, std::string& error) {
    Given given;
    bool done = false;
    for (size_t i = 0; i < args.size() && !done; ++i)
        if (!readOption(args, i, o, given, done, error)) return false;
    return checkMode(o, given, error);
}

}  // namespace app
