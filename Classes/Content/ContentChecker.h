#pragma once

#include <vector>

#include "Common/ViewRegistry.h"
#include "Content/ContentReport.h"

namespace content {

// Checks the content on FileUtils' search paths against the contracts of the code: the tables'
// keys and numbered collections, every cross-reference between tables, stories, layouts,
// atlases, pictures and sounds, and the layouts of the given view classes. Needs the Director's
// frame size set (layouts are read against the screen).
class ContentChecker {
public:
    // Every view class of the game.
    static ContentReport run();
    static ContentReport run(const std::vector<common::ViewInfo>& views);
};

}  // namespace content
