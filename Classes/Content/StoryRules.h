#pragma once

#include <string>

#include "Content/ContentContext.h"
#include "Content/StoryEntryRules.h"

namespace content {

// The story files "gameInfos/Story1.plist" … "Story5.plist": every text set is a numbered
// collection of entries (StoryEntryRules), every date's first set and the prologue exist, and
// every text set a story moves on to exists — those named by "nextKey", "nextTextKey" and
// "endingKey", and the default set (member "_" date "_" answer) that follows an answer on the
// last entry of a set when the answer names none.
class StoryRules {
public:
    static void check(ContentContext& context);

    // The facts of Character.plist and the story layout the entries are checked against.
    static StoryFacts gatherFacts(ContentContext& context);
    // The key of the set that follows answer `answer` of a question on the last entry of a set
    // played in date `story` of member `chara` (the prologue is member 0, story 0).
    static std::string defaultSetKey(int chara, int story, int answer);
};

}  // namespace content
