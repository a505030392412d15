/*
 * Checks one story entry key by key and reports each problem at its path in the story file. check
 * first makes sure that the entry is a dictionary, then hands the compound keys that are present
 * to their own methods, which go down through child and element entries. What can only be judged
 * from elsewhere comes in as StoryFacts; a fact that is null or -1 switches off its test instead
 * of causing false reports. Nothing is stored here between calls, so an entry's place in its set
 * matters only through the last flag.
 */
#include "Content/StoryEntryRules.h"

#include <algorithm>

namespace content {

namespace {

// A key the player learns to read must be added here too, or unknownKeys reports it as ignored.
const std::vector<std::string> EntryKeys = {"contents",        "name",        "showCharacters",
                                            "talkCharacterId", "startAction", "startEffectActions",
                                            "startSeStop",     "startSe",     "bgm",
                                            "pathBg",          "hideHeader",  "showHeader",
                                            "hideUi",          "showUi",      "endAction",
                                            "endSe",           "endSeStop",   "endEffectActions",
                                            "questions",       "endings",     "nextTextKey"};
const std::vector<std::string> PlacementKeys = {"characterId", "type", "startAction", "endAction"};
const std::vector<std::string> ActionKeys = {"duration",    "position", "scale",         "zoom", "frameIn",
                                             "frameInLeft", "frameOut", "frameOutRight", "jump"};

// Taps wait while an action or effect runs, so a long one holds the story; ours last 2.5 s at most.
constexpr double LongestAction = 10;
constexpr double ScreenWidth = 640;
constexpr double ScreenHeight = 1136;
constexpr int MaxCloseness = 100;
constexpr int MostRepeats = 100;
// Keys of an entry that act by their presence alone.
const char* const EntryPresenceKeys[] = {"hideUi", "showUi", "hideHeader", "showHeader", "startSeStop", "endSeStop"};
const char* const ActionPresenceKeys[] = {"frameIn", "frameInLeft", "frameOut", "frameOutRight"};

// The limits apply to a character action, a fade and an effect picture alike; need lets the action
// leave the key out, while the other two must have it.
void checkDuration(const TableEntry& e, Need need) {
    e.numberIn("duration", 0, LongestAction, "seconds; taps wait until it ends", need);
}

void checkScale(const TableEntry& e, const std::string& key, Need need) {
    e.numberIn(key, 0.1, 5, "a size factor; 1 is as drawn", need);
}

bool notDict(const TableEntry& e) {
    if (e.isMap()) return false;
    e.problem("", "is " + TableEntry::typeName(e.value()) + ", expected a dictionary");
    return true;
}

// Serves color parts as well as opacities, since both run from 0 to 255: 256 or -1 is reported.
// Without a value there is nothing to compare.
void checkOpacity(const TableEntry& e, const std::string& key, Need need) {
    if (auto v = e.integer(key, need); v && (*v < 0 || *v > 255))
        e.problem(key, "is " + std::to_string(*v) + ": expected 0 to 255");
}

// Looks the name up among the sets of the same story file only, so a set of another story file
// counts as missing. The role says in the report why the set is needed.
void checkSetName(const TableEntry& owner, const std::string& key, const engine::ValueMap& sets,
                  const std::string& role) {
    auto name = owner.string(key);
    if (name && !sets.count(*name))
        owner.problem(key, "names the text set " + quote(*name) + ", which this story file does not have (" +
                               role + ")");
}

}  // namespace

// Compares names only: a key in known passes whatever its value is, and the check of that value is
// left to the caller. Matching is exact, so a key written in a different case is reported.
void StoryEntryRules::unknownKeys(const TableEntry& entry, const std::vector<std::string>& known,
                                  const std::string& what) {
    for (const auto& [key, v] : entry.map()) {
        (void)v;
        if (std::find(known.begin(), known.end(), key) == known.end())
            entry.problem(key, "is no key of " + what + ": the story player ignores it");
    }
}

void StoryEntryRules::check(ContentContext& context, const StoryFacts& facts, const TableEntry& entry,
                            bool last, const engine::ValueMap& sets) {
    if (notDict(entry)) return;
    unknownKeys(entry, EntryKeys, "a text entry");
    for (const char* key : EntryPresenceKeys) entry.presence(key);
    entry.string("contents");
    entry.string("name");
    if (entry.has("showCharacters")) checkPlacements(context, facts, entry);
    for (const char* key : {"startAction", "endAction"}) {
        // Without the story layout the timeline's name is still read as a string, but not looked
        // up.
        auto timeline = entry.string(key, Need::Optional);
        if (timeline && facts.timelines && !facts.timelines->hasTimeline(*timeline))
            entry.problem(key, "names the timeline " + quote(*timeline) +
                                   ", which layouts/StoryScene.json does not have");
    }
    for (const char* key : {"startEffectActions", "endEffectActions"})
        if (entry.has(key)) checkEffects(context, facts, entry, key);
    for (const char* key : {"startSe", "endSe"})
        if (entry.has(key)) checkSounds(context, entry, key);
    // The word "stop" is let through without a lookup, as it stands for no music name.
    if (auto bgm = entry.string("bgm", Need::Optional); bgm && *bgm != "stop")
        context.checkBgm(entry.file(), entry.pathOf("bgm"), *bgm);
    if (auto bg = entry.string("pathBg", Need::Optional))
        context.files.checkFile(entry.file(), entry.pathOf("pathBg"), *bg, "picture");
    if (entry.has("questions")) checkQuestions(facts, entry, sets);
    // Endings are checked in full even on an entry that is not the last, so that both kinds of
    // problem show in one run.
    if (entry.has("endings")) {
        checkEndings(entry, sets);
        if (!last) entry.problem("endings", "is read only on the last entry of a text set");
    }
    if (entry.has("nextTextKey")) {
        checkSetName(entry, "nextTextKey", sets, "it follows when this set runs out");
        if (!last) entry.problem("nextTextKey", "is read only on the last entry of a text set");
    }
}

void StoryEntryRules::checkPlacements(ContentContext& context, const StoryFacts& facts,
                                      const TableEntry& entry) {
    (void)context;
    if (!entry.dict("showCharacters")) return;
    // This key lies on the entry, beside showCharacters and not inside it, and is read only when
    // that dictionary is there.
    entry.string("talkCharacterId");
    TableEntry placements = entry.child("showCharacters");
    placements.presence("hide");
    placements.presence("positionMaintenance");
    if (placements.has("hide")) return;  // everyone is hidden, whatever else is there
    // The two flags share the dictionary with the numbered placements, so numbered is told of them
    // by name.
    for (int n : placements.numbered(placements.map(), "the placements", {"hide", "positionMaintenance"})) {
        TableEntry p = placements.child(std::to_string(n));
        if (notDict(p)) continue;
        unknownKeys(p, PlacementKeys, "a placement");
        auto id = p.integer("characterId");
        auto type = p.string("type");
        // The lookup needs both halves: characterId 3 with type "smile" is found only if key "3"
        // exists and holds a dictionary under "smile". When either could not be read, or the table
        // is null, nothing is looked up.
        if (id && type && facts.expressions) {
            // plistFiles lies among a member's expressions but lists atlases, so it is refused by
            // name. The null test comes first, because a member without any expressions is a
            // problem of characterId, not of type.
            const engine::Value& member = engine::valueAt(*facts.expressions, std::to_string(*id));
            if (member.isNull())
                p.problem("characterId",
                          "is " + std::to_string(*id) +
                              ", whom Character.plist facialAxpression has no expressions for");
            else if (engine::valueAt(member.asValueMap(), *type).getType() != engine::Value::Type::Map ||
                     *type == "plistFiles")
                p.problem("type", "names the expression " + quote(*type) +
                                      ", which Character.plist facialAxpression/" + std::to_string(*id) +
                                      " does not have");
        }
        for (const char* key : {"startAction", "endAction"})
            if (p.dict(key, Need::Optional)) checkAction(p.child(key));
    }
}

void StoryEntryRules::checkAction(const TableEntry& action) {
    unknownKeys(action, ActionKeys, "a character action");
    for (const char* key : ActionPresenceKeys) action.presence(key);
    checkDuration(action, Need::Optional);
    checkScale(action, "scale", Need::Optional);
    if (action.dict("position", Need::Optional)) {
        TableEntry position = action.child("position");
        // Offsets of a whole screen either way pass, so a member can stand outside the picture:
        // the right edge is 320 from the middle, and an x of 400 is 80 beyond it.
        position.numberIn("x", -ScreenWidth, ScreenWidth, "from the middle of the screen");
        position.numberIn("y", -ScreenHeight, ScreenHeight, "from the member's place");
    }
    if (action.dict("zoom", Need::Optional)) {
        TableEntry zoom = action.child("zoom");
        checkScale(zoom, "startScale", Need::Required);
        checkScale(zoom, "endScale", Need::Required);
    }
    if (action.dict("jump", Need::Optional)) {
        TableEntry jump = action.child("jump");
        jump.integerIn("height", 0, static_cast<long long>(ScreenHeight), "units of a hop");
        jump.integerIn("count", 0, MostRepeats, "hops");
    }
}

void StoryEntryRules::checkEffects(ContentContext& context, const StoryFacts& facts, const TableEntry& entry,
                                   const std::string& key) {
    const engine::ValueVector* effects = entry.array(key);
    if (!effects) return;
    for (size_t i = 0; i < effects->size(); ++i) {
        TableEntry effect = entry.element(*effects, i, key);
        if (notDict(effect)) continue;
        unknownKeys(effect, {"fadeLayer", "actionSprite"}, "an effect");
        // A dictionary under fadeLayer wins: in an element with both keys the actionSprite is
        // reported as ignored and its content is not checked.
        if (effect.dict("fadeLayer", Need::Optional)) {
            if (effect.has("actionSprite"))
                effect.problem("actionSprite", "is ignored: the element has a fadeLayer");
            TableEntry fade = effect.child("fadeLayer");
            unknownKeys(fade, {"target", "color", "startOpacity", "endOpacity", "duration"}, "a fade");
            if (auto target = fade.string("target");
                target && *target != "layerEffectOn" && *target != "layerEffectUnder")
                fade.problem("target", "is " + quote(*target) +
                                           ": the fade does nothing unless it is \"layerEffectOn\" or "
                                           "\"layerEffectUnder\"");
            if (fade.dict("color", Need::Optional)) {
                TableEntry color = fade.child("color");
                for (const char* c : {"r", "g", "b"}) checkOpacity(color, c, Need::Required);
            }
            checkOpacity(fade, "startOpacity", Need::Required);
            checkOpacity(fade, "endOpacity", Need::Required);
            checkDuration(fade, Need::Required);
        } else if (effect.dict("actionSprite", Need::Optional)) {
            TableEntry sprite = effect.child("actionSprite");
            unknownKeys(sprite, {"targetNode", "type", "path", "duration"}, "an effect picture");
            if (auto target = sprite.string("targetNode");
                target && *target != "effectUnderText" && *target != "effectOnText")
                sprite.problem("targetNode", "is " + quote(*target) +
                                                 ": the picture is shown only under "
                                                 "\"effectUnderText\" or \"effectOnText\"");
            auto type = sprite.string("type");
            auto path = sprite.string("path");
            // The type decides where the path is looked for: a "PLIST" name among the frames of
            // effectAtlases, a "LOCAL" name as a file. A wrong type is reported even when the path
            // is missing, and its path is then not looked up, since the place is unknown.
            if (type && *type != "PLIST" && *type != "LOCAL")
                sprite.problem("type",
                               "is " + quote(*type) + ": expected \"PLIST\" (a frame) or \"LOCAL\" (a file)");
            else if (type && path && *type == "PLIST")
                context.files.checkFrame(entry.file(), sprite.pathOf("path"), *path, facts.effectAtlases);
            else if (type && path)
                context.files.checkFile(entry.file(), sprite.pathOf("path"), *path, "picture");
            checkDuration(sprite, Need::Required);
        } else {
            effect.problem("", "has neither fadeLayer nor actionSprite: it does nothing");
        }
    }
}

void StoryEntryRules::checkSounds(ContentContext& context, const TableEntry& entry, const std::string& key) {
    const engine::ValueVector* sounds = entry.array(key);
    if (!sounds) return;
    for (size_t i = 0; i < sounds->size(); ++i) {
        TableEntry sound = entry.element(*sounds, i, key);
        // An element is either a bare effect name or a dictionary that repeats a sound. The bare
        // form is settled first and ends its step of the loop, so the test below can take whatever
        // else is no map as wrong.
        if (sound.value().getType() == engine::Value::Type::String) {
            context.checkSe(entry.file(), sound.path(), sound.value().asString());
            continue;
        }
        if (!sound.isMap()) {
            sound.problem("", "is " + TableEntry::typeName(sound.value()) +
                                  ": a sound is an effect name or a "
                                  "dictionary with key, count and interval");
            continue;
        }
        unknownKeys(sound, {"key", "count", "interval"}, "a repeated sound");
        if (auto name = sound.string("key")) context.checkSe(entry.file(), sound.pathOf("key"), *name);
        // A count of 0 is refused, while an interval of 0 passes; three plays half a second apart
        // are count 3 and interval 0.5.
        sound.integerIn("count", 1, MostRepeats, "times it plays");
        sound.numberIn("interval", 0, LongestAction, "seconds between plays");
    }
}

void StoryEntryRules::checkQuestions(const StoryFacts& facts, const TableEntry& entry,
                                     const engine::ValueMap& sets) {
    const engine::ValueMap* questions = entry.dict("questions");
    if (!questions) return;
    TableEntry all = entry.child("questions");
    std::vector<int> numbers = all.numbered(*questions, "the questions");
    if (numbers.empty()) entry.problem("questions", "has no question: the answer buttons would all be empty");
    // -1 means that the buttons are not known, so no count is compared; 0 is a real count, and
    // then one answer is already too many. The cast avoids comparing a signed with an unsigned
    // number.
    if (facts.answerButtons >= 0 && static_cast<int>(numbers.size()) > facts.answerButtons)
        entry.problem("questions",
                      "has " + std::to_string(numbers.size()) + " answers, but layouts/StoryScene.json has " +
                          std::to_string(facts.answerButtons) + " answer buttons under frameChoice");
    for (int n : numbers) {
        TableEntry q = all.child(std::to_string(n));
        if (notDict(q)) continue;
        unknownKeys(q, {"text", "closeness", "nextKey"}, "a question");
        q.string("text");
        q.integerIn("closeness", -MaxCloseness, MaxCloseness, "closeness gained, which runs 0 to 100");
        // Leaving nextKey out is no problem here: followDates in StoryRules.cpp looks for the
        // default set, as its name depends on the member and date, which an entry does not know.
        if (q.has("nextKey")) checkSetName(q, "nextKey", sets, "it follows this answer");
    }
}

// An ending can be chosen only if its threshold is below all earlier ones, so they must fall
// strictly: 80, 50, 0 passes, while 50, 80 is reported at 80, because a closeness of 80 or more
// already meets 50.
void StoryEntryRules::checkEndings(const TableEntry& entry, const engine::ValueMap& sets) {
    const engine::ValueMap* endings = entry.dict("endings");
    if (!endings) return;
    TableEntry all = entry.child("endings");
    std::vector<int> numbers = all.numbered(*endings, "the endings");
    std::vector<std::pair<int, int>> earlier;  // (number, threshold)
    for (int n : numbers) {
        TableEntry e = all.child(std::to_string(n));
        if (notDict(e)) continue;
        unknownKeys(e, {"closeness", "endingKey"}, "an ending");
        checkSetName(e, "endingKey", sets, "the ending it chooses");
        auto threshold = e.integerIn("closeness", 0, MaxCloseness, "closeness runs 0 to 100");
        // Without a threshold the ending can neither be compared nor hide a later one, so it is
        // left out of earlier.
        if (!threshold) continue;
        // The first ending whose threshold is met wins.
        for (const auto& [m, t] : earlier)
            if (t <= *threshold) {
                // Equal thresholds are reported too: after 50, a second 50 can never win.
                e.problem("closeness",
                          "is " + std::to_string(*threshold) + ", but ending " + std::to_string(m) +
                              " (closeness " + std::to_string(t) +
                              ") comes first and wins whenever this one would: list the highest first");
                break;
            }
        earlier.emplace_back(n, *threshold);
    }
}

}  // namespace content
