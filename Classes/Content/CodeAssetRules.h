#pragma once

#include <string>
#include <vector>

#include "Content/ContentContext.h"

namespace content {

// Pictures, atlases, frames and the font that the code names itself rather than through a table:
// the splash and share pictures, the bitmap font with its pages, and the frames it takes from
// the atlases it loads (the heart gauge, the tutorial arrow, the item buttons, …).
class CodeAssetRules {
public:
    static void check(ContentContext& context);

    struct CodeFrames {
        std::string atlas;
        std::vector<std::string> frames;
        std::string user;  // who takes them, for the message
    };
    static const std::vector<CodeFrames>& codeFrames();
    static const std::vector<std::string>& codeFiles();
    // The page files a bitmap font (.fnt, AngelCode text) names, beside it.
    static std::vector<std::string> fontPages(const std::string& fnt, const std::string& text);
};

}  // namespace content
