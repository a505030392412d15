/*
 * Keeps one shared object per bitmap font file and per system font file and size. Both getters
 * resolve the name to a file first and use the result as the key, so different names for one file
 * share an entry. They return raw pointers while the maps hold the references: a caller that keeps
 * a font must take its own reference, or purge() and clear() may free it.
 */
#include "engine/textures/FontCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/EngineCaches.h"

namespace engine {

FontCache& FontCache::getInstance() {
    static FontCache instance;
    return instance;
}

FontCache::FontCache() {
    installEngineCachePurge();
}

BitmapFont* FontCache::getBitmapFont(const std::string& name) {
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        log("FontCache: bitmap font \"%s\" not found in the search paths", name.c_str());
        return nullptr;
    }
    auto it = bitmapFonts_.find(path);
    if (it != bitmapFonts_.end()) return it->second.get();
    BitmapFont::ParseResult r = BitmapFont::load(path);
    if (!r.ok()) {
        log("FontCache: %s", r.error.c_str());
        return nullptr;
    }
    BitmapFont* raw = r.font.get();
    bitmapFonts_.emplace(path, std::move(r.font));
    return raw;
}

FontMetrics* FontCache::getSystemFont(const std::string& fontName, float pixelSize) {
    // Written as a negation so that NaN is refused too; as part of a map key it would break the
    // ordering.
    if (!(pixelSize > 0)) {
        log("FontCache: font size %g for \"%s\" is not above 0; its text stays empty", pixelSize,
            fontName.c_str());
        return nullptr;
    }
    std::string file = FontMetrics::resolveFontFile(fontName);
    if (file.empty()) {
        // insert() reports true only the first time a name is added, which limits the log to one
        // line per name.
        if (reportedMissing_.insert(fontName).second)
            log("FontCache: no font file for \"%s\" and no fallback font installed (fonts-wqy-zenhei); its "
                "text "
                "stays empty",
                fontName.c_str());
        return nullptr;
    }
    auto key = std::make_pair(file, pixelSize);
    auto it = systemFonts_.find(key);
    if (it != systemFonts_.end()) return it->second.get();
    std::string error;
    RefPtr<FontMetrics> font = FontMetrics::create(file, pixelSize, &error);
    // The retry happens at most once: the empty name resolves to the fallback file itself, so this
    // test is false in the inner call.
    if (!font && file != FontMetrics::resolveFontFile("")) {
        // A file that is not a font after all: the fallback still gives readable text.
        if (reportedMissing_.insert(fontName).second)
            log("FontCache: %s; using the fallback font", error.c_str());
        return getSystemFont("", pixelSize);
    }
    if (!font) {
        if (reportedMissing_.insert(fontName).second)
            log("FontCache: %s; its text stays empty", error.c_str());
        return nullptr;
    }
    FontMetrics* raw = font.get();
    systemFonts_.emplace(key, std::move(font));
    return raw;
}

void FontCache::purge() {
    // A count of 1 means the map's own reference is the last one.
    std::erase_if(bitmapFonts_, [](const auto& kv) { return kv.second->referenceCount() == 1; });
    std::erase_if(systemFonts_, [](const auto& kv) { return kv.second->referenceCount() == 1; });
}

void FontCache::clear() {
    bitmapFonts_.clear();
    systemFonts_.clear();
    reportedMissing_.clear();
}

}  // namespace engine
