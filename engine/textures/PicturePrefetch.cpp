/*
 * Sorts content names by their ending and passes the matching textures to the renderer. An atlas
 * list yields its texture file, a bitmap font its pages, and any other name is taken as a picture.
 * A name is looked up on disk before a cache is asked to load it.
 */
#include "engine/textures/PicturePrefetch.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/textures/BitmapFont.h"
#include "engine/textures/FontCache.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

bool endsWith(const std::string& s, const char* tail) {
    std::string t(tail);
    // The strict size test stops the subtraction from wrapping, and a bare ".plist" does not
    // match.
    return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The cache's texture for a picture that exists; no log line for one that does not.
Texture* existingTexture(const std::string& name) {
    // An atlas without a usable texture file arrives here as an empty name.
    if (name.empty() || FileUtils::getInstance().fullPathForFilename(name).empty()) return nullptr;
    return TextureCache::getInstance().addImage(name);
}

}  // namespace

void prefetchContent(const std::vector<std::string>& names) {
    Renderer* renderer = Director::getInstance().getRenderer();
    if (!renderer) return;
    for (const std::string& name : names) {
        if (endsWith(name, ".plist")) {
            if (Texture* t = existingTexture(SpriteFrameCache::getInstance().textureFileOfAtlas(name)))
                renderer->prefetch(*t);
        } else if (endsWith(name, ".fnt")) {
            if (FileUtils::getInstance().fullPathForFilename(name).empty()) continue;
            BitmapFont* font = FontCache::getInstance().getBitmapFont(name);
            // A font that failed to load ends the loop at once.
            for (int page = 0; font && page < font->getPageCount(); ++page)
                if (Texture* t = font->getPageTexture(page)) renderer->prefetch(*t);
        } else if (Texture* t = existingTexture(name)) {
            renderer->prefetch(*t);
        }
    }
}

}  // namespace engine
