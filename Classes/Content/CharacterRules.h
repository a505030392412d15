#pragma once

#include <string>
#include <vector>

#include "Content/ContentContext.h"
#include "Content/TableEntry.h"

namespace content {

// "gameInfos/Character.plist" (the five members' profiles, galleries, endings, date prices and
// chat icons, the "auto" price table and the expression pictures) and "gameInfos/Talk.plist"
// (each member's chat replies and story posts).
class CharacterRules {
public:
    static void check(ContentContext& context);

    static void checkMembers(ContentContext& context);
    static void checkExpressions(ContentContext& context);
    static void checkTalk(ContentContext& context);

    // The story file of a member, as the story scene picks it.
    static std::string storyFile(int charaId);

private:
    static void checkReplies(const TableEntry& lines, const std::vector<int>& numbers);
};

}  // namespace content
