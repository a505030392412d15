#pragma once

#include "Content/ContentContext.h"

namespace content {

// What the code finds by tag inside a layout, beyond its members: the menu's ten buttons, the
// club room's five members with their plate, highlight and button, the coin dialog's three
// titles, the chat list's four menu items, the job screen's forward button and the story's
// answer buttons.
class LayoutContractRules {
public:
    static void check(ContentContext& context);
};

}  // namespace content
