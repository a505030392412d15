#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/textures/BitmapFont.h"
#include "engine/textures/FontMetrics.h"

namespace engine {

// Parsed bitmap fonts and opened system fonts, shared by the labels that use them.
// Main thread only.
class FontCache {
public:
    static FontCache& getInstance();

    // The font of a .fnt file found through FileUtils; null and one log line naming the file,
    // the line and the field when it cannot be used.
    BitmapFont* getBitmapFont(const std::string& name);
    // A system font at a size (see FontMetrics::resolveFontFile for names); null when no font
    // file can be found or opened, logged once per name.
    FontMetrics* getSystemFont(const std::string& fontName, float pixelSize);

    // Drops the fonts that no label uses.
    void purge();
    // Drops every font (labels keep the ones they hold); missing fonts are reported again.
    void clear();

private:
    FontCache();

    std::map<std::string, RefPtr<BitmapFont>> bitmapFonts_;
    std::map<std::pair<std::string, float>, RefPtr<FontMetrics>> systemFonts_;
    std::set<std::string> reportedMissing_;
};

}  // namespace engine
