#pragma once

#include <string>
#include <vector>

#include "Content/ContentContext.h"

namespace content {

// "gameInfos/Training.plist" (the four places, their levels, customers and music) and
// "gameInfos/Item.plist" (every item with its pictures, prices and effects).
class TrainingRules {
public:
    static void check(ContentContext& context);

    static void checkPlaces(ContentContext& context);
    static void checkItems(ContentContext& context);

    // Items the code hands out by key (the tutorial's gift).
    static const std::vector<std::string>& codeItems();
};

}  // namespace content
