// The script driver's flow: loading a script or a fragment, blocks that repeat, and fragments
// included with arguments.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>

#include "app/NodeQuery.h"
#include "app/ScriptDriver.h"
#include "app/ScriptWords.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace app {

namespace {
// A fragment that includes itself would otherwise never end.
constexpr int MaxIncludeDepth = 16;
// Also keeps the count well inside a 32-bit long.
constexpr long MaxRepeat = 1000000;

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// These words must match the block branches in runLines. loadScript records an `end` for each such
// line, and runLines looks it up with at(), which throws when there is no entry.
bool opensBlock(const std::string& word) {
    return word == "repeat" || word == "until" || word == "until-scene";
}

// Puts the include's arguments in for $1 … $9; $$ is a dollar sign. False, with the reason,
// when the line uses an argument the include did not give.
bool substitute(std::string& line, const std::vector<std::string>& args, std::string& why) {
    // Works in one pass from left to right, and text put in is not scanned again. With the single
    // argument menu, "tap $1 $$5" becomes "tap menu $5". Only one digit is read, so $10 is the
    // first argument followed by 0, while $0 and a dollar sign at the end of the line stay as
    // written.
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (line[i] != '$' || !(next == '$' || (next >= '1' && next <= '9'))) {
            out += line[i];
            continue;
        }
        ++i;
        if (next == '$') {
            out += '$';
            continue;
        }
        size_t n = static_cast<size_t>(next - '0');
        if (n > args.size()) {
            why = "$" + std::string(1, next) + " is used but the include gives " +
                  std::to_string(args.size()) + (args.size() == 1 ? " argument" : " arguments");
            return false;
        }
        out += args[n - 1];
    }
    line = std::move(out);
    return true;
}
}  // namespace

int ScriptDriver::run(std::istream& in, const std::string& path) {
    Script script;
    // With no path, or with "-", the folder stays empty and runInclude leaves relative fragment
    // paths to the working folder.
    if (!path.empty() && path != "-") script.folder = std::filesystem::path(path).parent_path().string();
    // Null arguments turn substitution off, so $1 in the main script stays as typed.
    int result = loadScript(in, script, nullptr);
    if (result != Passed) return result;
    return runLines(script, 0, script.lines.size());
}

std::string ScriptDriver::where(const Script& script, size_t index) const {
    std::string at = "line " + std::to_string(index + 1);
    if (script.from.empty()) return at;
    return script.name + " " + at + ", from " + script.from;
}

// Reads the lines, puts a fragment's arguments in, and pairs every block's opening line with its
// `end`, so a block that is never closed is an ERROR before anything of the script has run.
int ScriptDriver::loadScript(std::istream& in, Script& script, const std::vector<std::string>* args) {
    for (std::string line; std::getline(in, line);) {
        // Splitting into words drops a carriage return as white space, but the raw line would keep
        // it in texts with spaces.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        script.lines.push_back(std::move(line));
    }
    // Indexes of the blocks still open, innermost last. For the lines repeat, until, tap, end, end
    // (0 to 4), the first `end` pairs 1 with 3 and the second pairs 0 with 4.
    std::vector<size_t> open;
    for (size_t i = 0; i < script.lines.size(); ++i) {
        Command c{where(script, i), {}, script.lines[i]};
        std::vector<std::string> words = splitWords(script.lines[i]);
        // Tested before substitution, so a comment may mention $1 even when the include gives no
        // arguments.
        if (words.empty() || words[0][0] == '#') continue;
        std::string why;
        if (args && !substitute(script.lines[i], *args, why)) return error(c, why);
        // Split again because the arguments may have changed the words, the command itself
        // included.
        words = splitWords(script.lines[i]);
        if (opensBlock(words[0])) {
            open.push_back(i);
        } else if (words[0] == "end") {
            if (open.empty()) return error(c, "end without a repeat or until before it");
            if (words.size() > 1) return error(c, "end takes nothing after it");
            script.blockEnd[open.back()] = i;
            open.pop_back();
        }
    }
    if (!open.empty()) {
        size_t i = open.back();
        return error(Command{where(script, i), {}, script.lines[i]},
                     splitWords(script.lines[i])[0] + " without an end after it");
    }
    return Passed;
}

int ScriptDriver::runLines(const Script& script, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        Command c{where(script, i), splitWords(script.lines[i]), script.lines[i]};
        if (c.words.empty() || c.words[0][0] == '#') continue;
        const std::string& command = c.words[0];
        int result = Passed;
        if (command == "repeat") {
            result = runRepeat(c, script, i);
            // Moves to the block's `end`, and the loop's own ++i steps past it, so `end` is not
            // handed to runCommand as a command.
            i = script.blockEnd.at(i);
        } else if (command == "until" || command == "until-scene") {
            result = runUntil(c, script, i);
            i = script.blockEnd.at(i);
        } else if (command == "include") {
            result = runInclude(c, script);
        } else {
            result = runCommand(c);
        }
        if (result != Passed) return result;
    }
    return Passed;
}

int ScriptDriver::runRepeat(const Command& c, const Script& script, size_t open) {
    int r = Passed;
    if (!needWords(c, 1, 1, "repeat N … end", r)) return r;
    long times = 0;
    // Zero rounds is valid and skips the block, though loadScript has still checked its pairing.
    if (!parseWhole(c.words[1], times) || times < 0 || times > MaxRepeat)
        return error(c, "repeat takes a whole number of rounds from 0 to " + std::to_string(MaxRepeat));
    for (long round = 0; round < times; ++round) {
        // The range leaves out both the opening line and its `end`. Nested blocks and includes
        // come back through runLines, and the first result other than Passed ends all the rounds.
        r = runLines(script, open + 1, script.blockEnd.at(open));
        if (r != Passed) return r;
    }
    return Passed;
}

// The condition is tested before every round, so a block whose condition already holds never
// runs. Rounds go on until it holds or the time limit has passed; a round in which no time
// passes counts as one frame, so a block that only taps still comes to an end.
int ScriptDriver::runUntil(const Command& c, const Script& script, size_t open) {
    bool scene = c.words[0] == "until-scene";
    const size_t conditionWords = scene ? 1 : 2;
    const char* usage =
        scene ? "until-scene NAME [within SECONDS] … end"
              : "until PATH visible|hidden|enabled|disabled|exists|missing|typed|typing [within SECONDS] … end";
    // Counts the words after the command. "until PATH visible within 60" has four, the two
    // condition words plus two, so "within" is words[3] and the limit words[4].
    size_t args = c.words.size() - 1;
    double limit = DefaultUntilLimit;
    if (args == conditionWords + 2 && c.words[conditionWords + 1] == "within") {
        // The upper bound keeps the frame count below at 6e8, which fits a 32-bit long.
        if (!parseReal(c.words[conditionWords + 2], limit) || limit <= 0 || limit > 1e7)
            return error(c, "within takes a number of seconds, e.g. within 60");
    } else if (args != conditionWords) {
        return error(c, std::string("usage: ") + usage);
    }
    // `text` and `letters` are node states too, but they are not among the conditions `until`
    // accepts.
    if (!scene && !(isNodeState(c.words[2]) && c.words[2] != "text" && c.words[2] != "letters"))
        return error(c, std::string("usage: ") + usage);

    // Rounded, not cut off: FrameTime is a float slightly above 1/60, so 1 s divides to just under
    // 60 and would otherwise lose a frame. The default 600 s gives 36000 frames, and a tiny limit
    // still gives one.
    const long limitFrames = std::max(1L, std::lround(limit / FrameTime));
    const long startFrames = framesRun_;
    for (long rounds = 0;; ++rounds) {
        std::string seen;
        bool holds = false;
        if (scene) {
            seen = sceneName(engine::Director::getInstance().getRunningScene());
            holds = seen == c.words[1];
            seen = "the scene is " + seen;
        } else {
            engine::Node* node = nullptr;
            int r = Passed;
            // Not required to match, so a path that finds nothing leaves the node null and is
            // judged as a state, as `missing` needs. Only a malformed path stops the script here.
            if (!lookUp(c, 1, false, node, r)) return r;
            holds = nodeIsInState(node, c.words[1], c.words[2], seen);
        }
        if (holds) return Passed;
        // Reached after the condition was tested, so a block that succeeds in its last round still
        // passes. The limit is looked at between rounds only: with a limit of 60 frames and rounds
        // of 50, it gives up at 100.
        if (std::max(framesRun_ - startFrames, rounds) >= limitFrames) {
            std::ostringstream after;
            after << "still not so after " << limit << " s (" << rounds << " rounds): " << seen;
            return fail(c, after.str());
        }
        int r = runLines(script, open + 1, script.blockEnd.at(open));
        if (r != Passed) return r;
    }
}

int ScriptDriver::runInclude(const Command& c, const Script& script) {
    if (c.words.size() < 2) return error(c, "usage: include FILE ARGS…");
    // The main script has depth 0, so sixteen fragments may nest and an include inside the
    // sixteenth is refused.
    if (script.depth >= MaxIncludeDepth)
        return error(c, "includes nest deeper than " + std::to_string(MaxIncludeDepth) +
                            " (does a fragment include itself?)");
    std::filesystem::path file = c.words[1];
    // A relative name is resolved against the folder of the including script, so fragments can
    // include their neighbours wherever the run was started.
    if (file.is_relative() && !script.folder.empty()) file = std::filesystem::path(script.folder) / file;
    std::ifstream in(file);
    if (!in) return error(c, "cannot read the fragment " + file.string());

    Script fragment;
    fragment.name = c.words[1];
    fragment.folder = file.parent_path().string();
    fragment.from = c.where;
    fragment.depth = script.depth + 1;
    // In a fragment, this line has already had its own arguments put in, so "include b.txt $1"
    // passes the value on. Words are split at blanks, so no argument can contain one.
    std::vector<std::string> args(c.words.begin() + 2, c.words.end());
    int result = loadScript(in, fragment, &args);
    if (result != Passed) return result;
    return runLines(fragment, 0, fragment.lines.size());
}

}  // namespace app
