#pragma once

#include "Content/ContentContext.h"

namespace content {

// The tables of the menu, the tutorial and the help screen, and what they share with their
// layouts: a caption for every menu button and help topic tag, the help topics' twins, the
// menu's unlock pictures and the tutorial's arrows.
class HubRules {
public:
    static void check(ContentContext& context);

    static void checkMenu(ContentContext& context);
    static void checkTutorial(ContentContext& context);
    static void checkHelp(ContentContext& context);

    // The arrow names a tutorial step may give: those of the overlay's "arrow…" members
    // ("arrowMenuConbini" -> "menuConbini"). Empty when the overlay is not a known view.
    static std::vector<std::string> tutorialArrows();
};

}  // namespace content
