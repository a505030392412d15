#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace common {

// One line of a member's reply pool ("default" in "gameInfos/Talk.plist"). A line is either its
// text, or a dictionary with "text" and "afterStory": the number of the member's dates that must
// be finished before he can say it (0, the default, from the start), so a line that speaks of a
// date never comes before it.
struct ReplyLine {
    std::string text;
    int afterStory = 0;
};

// Null for a value that is neither form (a dictionary without a text, a number, ...).
std::optional<ReplyLine> readReplyLine(const engine::Value& line);

// The lines he may pick from once `datesFinished` dates are done, in the pool's order ("1", "2",
// ... up to the first missing number). A pool of plain texts gives all of them, so the pick is
// the same as ever.
std::vector<std::string> availableReplies(const engine::ValueMap& pool, int datesFinished);

}  // namespace common
