// The script driver's commands that look at the game, the store, the host and the sound.
#include <algorithm>
#include <ostream>

#include "app/NodeQuery.h"
#include "app/ScriptDriver.h"
#include "app/ScriptWords.h"
#include "app/check/PictureAlpha.h"
#include "app/check/ScreenChecker.h"
#include "engine/backends/headless/HeadlessTextInput.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionSlideIn.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/EditBox.h"
#include "hosts/desktop/DesktopHostBridge.h"
#include "hosts/desktop/RecordingHostBridge.h"

namespace app {

namespace {
engine::Node* runningScene() {
    return engine::Director::getInstance().getRunningScene();
}

// Prints a node before its children and indents by two spaces a level, so a grandchild of the
// starting node gets four.
void printTree(std::ostream& out, const engine::Node* node, int depth) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << describeNode(node) << '\n';
    for (const auto& child : node->getChildren()) printTree(out, child.get(), depth + 1);
}
}  // namespace

// The box is never filled directly: it is tapped first and the text then goes through the run's
// text input. Wrong usage or a missing service is an error, while a node that cannot be typed into
// is a failed expectation.
int ScriptDriver::cmdType(const Command& c) {
    if (c.words.size() < 3) return error(c, "usage: type PATH TEXT");
    if (!services_.textInput) return error(c, "this run has no text input to type with");
    if (pressed_) return error(c, "a finger is still pressed; release it first");
    int r = Passed;
    engine::Node* node = nullptr;
    if (!lookUp(c, 1, true, node, r)) return r;
    auto* box = dynamic_cast<engine::EditBox*>(node);
    if (!box) return fail(c, std::string("it is a ") + node->getTypeName() + ", not an edit box");
    // A finger on the box starts editing, as on the phone; whatever covers it gets the touch.
    engine::Vec2 at = worldCentre(box);
    touchDown(at);
    touchUp(at);
    // No frame runs between the tap and this test, so the box has to become the active client
    // while the touch is being dispatched. Without the test the text would go to whichever client
    // was active before.
    if (services_.textInput->activeClient() != static_cast<engine::TextInputClient*>(box))
        return fail(c, "the edit box did not start editing (covered, hidden or disabled?)");
    // Taken from the raw line rather than the split words, so blanks inside the text survive: in
    // `type PATH a  b` both spaces are typed.
    services_.textInput->type(unescapeText(c.restAfter(2)));
    return Passed;
}

int ScriptDriver::cmdPrint(const Command& c) {
    int r = Passed;
    if (!needWords(c, 1, 1, "print PATH", r)) return r;
    engine::Node* node = nullptr;
    if (!lookUp(c, 1, true, node, r)) return r;
    out_ << describeNode(node) << std::endl;
    return Passed;
}

int ScriptDriver::cmdTree(const Command& c) {
    int r = Passed;
    if (!needWords(c, 0, 1, "tree [PATH]", r)) return r;
    // The whole scene is the default start. A run without a scene fails here even when a path was
    // given, before any lookup.
    engine::Node* node = runningScene();
    if (!node) return fail(c, "no scene is running");
    if (c.words.size() == 2 && !lookUp(c, 1, true, node, r)) return r;
    printTree(out_, node, 0);
    out_.flush();
    return Passed;
}

// The form of the command is checked completely before the node is looked up, so a misspelt state
// is reported as an error even when the node is missing too.
int ScriptDriver::cmdExpect(const Command& c) {
    if (c.words.size() < 3)
        return error(
            c, "usage: expect PATH visible|hidden|enabled|disabled|exists|missing, or expect PATH text TEXT");
    const std::string& what = c.words[2];
    if (!isNodeState(what))
        return error(c,
                     "expect knows visible, hidden, enabled, disabled, exists, missing, typed, typing, letters "
                     "and text");
    if (what == "letters" && c.words.size() != 4) return error(c, "usage: expect PATH letters N");
    // Only the states without a value are held to three words. `expect PATH text` with nothing
    // after it is accepted and expects an empty text.
    if (what != "text" && what != "letters" && c.words.size() != 3)
        return error(c, "expect " + what + " takes nothing after it");

    int r = Passed;
    engine::Node* node = nullptr;
    // Text and letters have to be read from a node, so one must be found. The other states also
    // accept null, because `missing` could not pass if the lookup itself failed.
    if (!lookUp(c, 1, what == "text" || what == "letters", node, r)) return r;
    if (what == "letters") return expectLetters(c, node);
    if (what != "text") {
        std::string seen;
        return nodeIsInState(node, c.words[1], what, seen) ? Passed : fail(c, seen);
    }
    auto text = nodeText(node);
    if (!text) return fail(c, std::string("a ") + node->getTypeName() + " shows no text");
    // The wanted text starts after three words: the command, the path and `text`. It has to equal
    // the node's whole text; a part of it is not enough.
    std::string wanted = unescapeText(c.restAfter(3));
    if (*text == wanted) return Passed;
    return fail(c, "the text is \"" + escapeText(*text) + "\"");
}

// Called by cmdExpect once it has made sure that there are four words and a node, so neither is
// checked again here.
int ScriptDriver::expectLetters(const Command& c, engine::Node* node) {
    int wanted = 0;
    if (!parseWhole(c.words[3], wanted) || wanted < 0) return error(c, "letters takes a whole number");
    auto shown = shownLetters(node);
    // No count at all means the node is not one that types letters. That fails even for `letters
    // 0`, which passes only on a label showing none yet.
    if (!shown) return fail(c, std::string("a ") + node->getTypeName() + " types no text");
    if (*shown == wanted) return Passed;
    return fail(c, std::to_string(*shown) + " letters show");
}

// What a node shows or the store holds, as text, for `keep` and `expect-kept`.
int ScriptDriver::currentValue(const Command& c, const std::string& kind, const std::string& where,
                               std::string& value) {
    // A stored value needs no node and no scene, so this branch cannot fail: `where` is the key as
    // written.
    if (kind == "get") {
        value = engine::KeyValueStore::getInstance().getStringForKey(where);
        return Passed;
    }
    if (kind != "text") return error(c, "the value is \"text PATH\" or \"get KEY\", not \"" + kind + "\"");
    int r = Passed;
    engine::Node* node = nullptr;
    // Word 3 is the path in both commands that come here, `keep NAME text PATH` and `expect-kept
    // NAME text PATH`, so it is the same word as `where`. lookUp takes an index because it reads
    // the path from the command itself.
    if (!lookUp(c, 3, true, node, r)) return r;
    auto text = nodeText(node);
    if (!text) return fail(c, std::string("a ") + node->getTypeName() + " shows no text");
    value = *text;
    return Passed;
}

int ScriptDriver::cmdKeep(const Command& c) {
    int r = Passed;
    if (!needWords(c, 3, 3, "keep NAME text PATH | keep NAME get KEY", r)) return r;
    std::string value;
    if (int result = currentValue(c, c.words[2], c.words[3], value); result != Passed) return result;
    // Reached only when the value could be read, so a keep that fails leaves an earlier value of
    // that name in place. A successful one replaces it.
    kept_[c.words[1]] = value;
    return Passed;
}

int ScriptDriver::cmdExpectKept(const Command& c) {
    int r = Passed;
    if (!needWords(c, 3, 3, "expect-kept NAME text PATH | expect-kept NAME get KEY", r)) return r;
    auto it = kept_.find(c.words[1]);
    // Checking a name that was never kept is a mistake in the script, so it is an error and not a
    // failed expectation.
    if (it == kept_.end()) return error(c, "nothing was kept as \"" + c.words[1] + "\"");
    std::string value;
    // Reads the value afresh through the same function as `keep`, so both sides are compared in
    // the same form. The two sources may differ: a text kept from a label can be checked against a
    // stored key.
    if (int result = currentValue(c, c.words[2], c.words[3], value); result != Passed) return result;
    if (value == it->second) return Passed;
    return fail(c, "it is \"" + escapeText(value) + "\", kept \"" + escapeText(it->second) + "\"");
}

int ScriptDriver::cmdScreenshot(const Command& c) {
    if (c.words.size() < 2) return error(c, "usage: screenshot FILE");
    if (!services_.renderer) return error(c, "no renderer in this run: screenshots cannot be taken");
    // The rest of the line is the file name, so it may contain spaces and needs no quotes.
    std::string file = c.restAfter(1);
    // The frame as things stand now, even if no frame has run since the last change.
    engine::Director::getInstance().drawScene();
    if (!services_.renderer->saveFrameToPng(file)) return error(c, "cannot write " + file);
    return Passed;
}

int ScriptDriver::cmdCheckScreen(const Command& c) {
    int r = Passed;
    if (!needWords(c, 0, 0, "check-screen", r)) return r;
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return error(c, "no scene is running");
    // While a slide-in runs, the transition is itself the running scene, so the check would judge
    // a passing state and not the screen it leads to. A script has to let enough frames pass
    // first.
    if (dynamic_cast<engine::TransitionSlideIn*>(scene))
        return error(c, "a transition is running; wait until it ends");
    // Made at the first check and kept by the driver, so later checks work with the same object.
    if (!pictures_) pictures_ = std::make_unique<PictureAlpha>();
    std::vector<ScreenFault> faults = checkScreen(*scene, *pictures_);
    if (faults.empty()) return Passed;
    // Each fault gets its own line before the single FAIL line, which gives their number and the
    // scene: two faults end in "2 faults on" and the scene's name.
    for (const ScreenFault& f : faults) out_ << "FAULT " << f.rule << ": " << f.text << '\n';
    return fail(c, std::to_string(faults.size()) + (faults.size() == 1 ? " fault" : " faults") + " on " +
                       sceneName(scene));
}

int ScriptDriver::cmdGet(const Command& c) {
    int r = Passed;
    if (!needWords(c, 1, 1, "get KEY", r)) return r;
    auto& store = engine::KeyValueStore::getInstance();
    // The value is escaped before it is printed after the key and an equals sign.
    out_ << c.words[1] << "=" << escapeText(store.getStringForKey(c.words[1]), false) << std::endl;
    return Passed;
}

// The stored value as text, as `get` prints it; an absent key reads as the empty text.
int ScriptDriver::cmdExpectGet(const Command& c) {
    // VALUE may be left out: `expect-get KEY` then expects the empty text, so it passes for an
    // absent key as well as for one that holds nothing.
    if (c.words.size() < 2) return error(c, "usage: expect-get KEY VALUE");
    std::string stored = engine::KeyValueStore::getInstance().getStringForKey(c.words[1]);
    std::string wanted = unescapeText(c.restAfter(2));
    if (stored == wanted) return Passed;
    return fail(c, c.words[1] + " is \"" + escapeText(stored) + "\"");
}

int ScriptDriver::cmdSet(const Command& c) {
    // `set KEY string` is complete with three words and stores the empty text. Other types need a
    // value, so `set KEY int` shows the usage.
    if (c.words.size() < 4 && !(c.words.size() == 3 && c.words[2] == "string"))
        return error(c, "usage: set KEY int|bool|string VALUE");
    auto& store = engine::KeyValueStore::getInstance();
    const std::string& key = c.words[1];
    const std::string& type = c.words[2];
    if (type == "string") {
        store.setStringForKey(key, unescapeText(c.restAfter(3)));
        return Passed;
    }
    // A string may contain blanks and has been dealt with above; what is left takes exactly one
    // word. Thus `set KEY int 1 2` is refused before either number is read.
    if (c.words.size() != 4) return error(c, "set " + type + " takes one value");
    const std::string& v = c.words[3];
    if (type == "int") {
        int n = 0;
        if (!parseWhole(v, n)) return error(c, "\"" + v + "\" is not a 32-bit integer");
        store.setIntegerForKey(key, n);
        return Passed;
    }
    if (type == "bool") {
        if (v != "true" && v != "false" && v != "1" && v != "0")
            return error(c, "a bool is true, false, 1 or 0");
        // "true" and "1" store true. The test above lets through only two other spellings, "false"
        // and "0", so everything else here means false.
        store.setBoolForKey(key, v == "true" || v == "1");
        return Passed;
    }
    return error(c, "the type is int, bool or string, not \"" + type + "\"");
}

int ScriptDriver::cmdHostCalls(const Command& c) {
    int r = Passed;
    if (!needWords(c, 0, 0, "host-calls", r)) return r;
    if (!services_.host) return error(c, "this run does not record host calls");
    // Calls still held by the recorder are fetched first, then the whole list is printed and
    // emptied. Printing therefore uses the calls up: a later `expect-host-call` sees only what
    // comes after.
    collectCalls();
    for (const std::string& call : hostCalls_) out_ << call << '\n';
    hostCalls_.clear();
    out_.flush();
    return Passed;
}

int ScriptDriver::cmdVideoFinish(const Command& c) {
    int r = Passed;
    if (!needWords(c, 0, 0, "video-finish", r)) return r;
    // The desktop host is a service apart from the recording one that `host-calls` needs, so each
    // command tests for its own.
    if (!services_.desktopHost) return error(c, "this run has no desktop host");
    services_.desktopHost->finishVideo();
    return Passed;
}

int ScriptDriver::cmdShareFinish(const Command& c) {
    int r = Passed;
    if (!needWords(c, 0, 0, "share-finish", r)) return r;
    if (!services_.desktopHost) return error(c, "this run has no desktop host");
    services_.desktopHost->finishShare();
    return Passed;
}

int ScriptDriver::cmdSounds(const Command& c) {
    int r = Passed;
    if (!needWords(c, 0, 0, "sounds", r)) return r;
    if (!services_.audio) return error(c, "this run does not record sound");
    // As with host calls, the list is brought up to date, printed and emptied, so sounds shown
    // here can no longer satisfy a later `expect-sound`.
    collectCalls();
    for (const std::string& call : sounds_) out_ << call << '\n';
    sounds_.clear();
    out_.flush();
    return Passed;
}

// Moves what the recorders hold into the driver's own lists as lines of text, in the order
// recorded. Each command that reads a list calls this first, and a restart calls it so that the
// old launch's calls are not lost.
void ScriptDriver::collectCalls() {
    if (services_.audio) {
        for (const engine::AudioCall& call : services_.audio->calls()) sounds_.push_back(call.describe());
        // Emptied right after copying; otherwise the next collection would add the same sounds
        // again.
        services_.audio->clear();
    }
    if (services_.host)
        for (const desktop::HostCall& call : services_.host->takeCalls())
            hostCalls_.push_back(call.describe());
}

namespace {
// A call matches when the expected words are the first words of its line.
bool callMatches(const std::string& call, const std::string& wanted) {
    // The character after the match must be a blank or the end, so "play a" matches "play a 1" but
    // not "play ab". A call shorter than the wanted text already fails the comparison, which keeps
    // the index within the string.
    return call.compare(0, wanted.size(), wanted) == 0 &&
           (call.size() == wanted.size() || call[wanted.size()] == ' ');
}

// Text made only of blanks becomes empty. expectCall refuses that as wrong usage, while
// expectNoCall takes it to mean any call.
std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string listCalls(const std::vector<std::string>& calls, const char* kind) {
    if (calls.empty()) return std::string("no ") + kind + " since the last check";
    std::string seen = "since the last check:";
    for (const std::string& call : calls) seen += " [" + call + "]";
    return seen;
}
}  // namespace

// Checks go forward through the record: the matching call and every call before it are used up,
// so successive checks test the order, and a call is never counted twice.
int ScriptDriver::expectCall(const Command& c, std::vector<std::string>& calls, const char* kind) {
    std::string wanted = trimmed(c.restAfter(1));
    if (wanted.empty()) return error(c, std::string("usage: ") + c.words[0] + " TEXT");
    collectCalls();
    auto match = std::find_if(calls.begin(), calls.end(),
                              [&](const std::string& call) { return callMatches(call, wanted); });
    // Nothing is removed on a failure, so the calls listed in the message are still there for the
    // next check.
    if (match == calls.end()) return fail(c, listCalls(calls, kind));
    // With A, B, C recorded, expecting B leaves only C. Expecting A afterwards then fails, which
    // is how a wrong order shows.
    calls.erase(calls.begin(), match + 1);
    return Passed;
}

// Uses up everything recorded since the last check.
int ScriptDriver::expectNoCall(const Command& c, std::vector<std::string>& calls, const char* kind) {
    std::string wanted = trimmed(c.restAfter(1));
    collectCalls();
    std::vector<std::string> seen;
    // Without a text every call counts, so a bare `expect-no-sound` demands silence since the last
    // check.
    for (const std::string& call : calls)
        if (wanted.empty() || callMatches(call, wanted)) seen.push_back(call);
    // Emptied whether or not the check passes, including calls that did not match. `seen` holds
    // copies, so the message can still list them.
    calls.clear();
    return seen.empty() ? Passed : fail(c, listCalls(seen, kind));
}

int ScriptDriver::cmdExpectSound(const Command& c) {
    // Tested before anything else: with no recorder the list would stay empty, and the check would
    // look like a game that made no sound.
    if (!services_.audio) return error(c, "this run does not record sound");
    return expectCall(c, sounds_, "sound");
}

int ScriptDriver::cmdExpectNoSound(const Command& c) {
    if (!services_.audio) return error(c, "this run does not record sound");
    return expectNoCall(c, sounds_, "sound");
}

int ScriptDriver::cmdExpectHostCall(const Command& c) {
    if (!services_.host) return error(c, "this run does not record host calls");
    return expectCall(c, hostCalls_, "host call");
}

int ScriptDriver::cmdExpectNoHostCall(const Command& c) {
    // Without this test a run that records nothing would pass every such check.
    if (!services_.host) return error(c, "this run does not record host calls");
    return expectNoCall(c, hostCalls_, "host call");
}

}  // namespace app
