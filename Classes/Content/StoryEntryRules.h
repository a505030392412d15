#pragma once

#include <string>
#include <vector>

#include "Content/ContentContext.h"
#include "Content/TableEntry.h"

namespace content {

// What the stories are checked against, gathered once.
struct StoryFacts {
    // "facialAxpression" of Character.plist (null when it cannot be read).
    const engine::ValueMap* expressions = nullptr;
    // The atlases the members' expressions load, where "PLIST" effect pictures come from.
    std::vector<std::string> effectAtlases;
    // The story layout's timelines and answer buttons (null / -1 when it could not be read).
    const engine::AnimationManager* timelines = nullptr;
    int answerButtons = -1;
};

// One text entry of a story: its line and speaker, and every stage direction the story player
// reads (characters and their actions, effects, sounds, music, background, timelines,
// questions, endings, the next text set), with the keys it does not know reported, since the
// player skips them without a word.
class StoryEntryRules {
public:
    // `last`: the entry is the last of its text set; `sets`: the story file's text sets.
    static void check(ContentContext& context, const StoryFacts& facts, const TableEntry& entry, bool last,
                      const engine::ValueMap& sets);

    static void checkPlacements(ContentContext& context, const StoryFacts& facts, const TableEntry& entry);
    static void checkAction(const TableEntry& action);
    static void checkEffects(ContentContext& context, const StoryFacts& facts, const TableEntry& entry,
                             const std::string& key);
    static void checkSounds(ContentContext& context, const TableEntry& entry, const std::string& key);
    static void checkQuestions(const StoryFacts& facts, const TableEntry& entry,
                               const engine::ValueMap& sets);
    static void checkEndings(const TableEntry& entry, const engine::ValueMap& sets);

    // Reports every key of the entry's dictionary that is not in `known`.
    static void unknownKeys(const TableEntry& entry, const std::vector<std::string>& known,
                            const std::string& what);
};

}  // namespace content
