#pragma once

#include <string>
#include <vector>

namespace content {

// The files without which the game cannot get past its splash: the tables of gameInfos/, each
// view's layout, the font with its pages, and the pictures and atlases the code opens by name.
// Only their presence is looked at, so it costs a few lookups at every start; what is inside
// them is the content checker's (`clubroom --check-content`).
class StartupCheck {
public:
    // The content names missing from the search paths, in a fixed order; empty when all are there.
    static std::vector<std::string> missingFiles();
    static const std::vector<std::string>& tables();
};

}  // namespace content
