/*
 * Hands out one shared texture per resolved image path and decides when the cache lets go of it. A
 * name passes through keyFor to become the map key; addImage then returns the entry found or loads
 * the file and adds its size to bytesHeld_. Single removals, the sweep of unused textures and the
 * budget trim go through erase, which keeps the byte total and the removal listener in step, while
 * removeAllTextures does the same in bulk. useClock_ is a counter that orders uses, not a time.
 */
#include "engine/textures/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/EngineCaches.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Widens before multiplying, so a large picture does not overflow int, and counts a negative side
// as 0. A 1024 x 1024 texture gives 4,194,304 bytes, so twenty of them exactly fill the default
// budget.
size_t bytesOf(const Texture& t) {
    return static_cast<size_t>(std::max(t.getPixelsWide(), 0)) * static_cast<size_t>(std::max(t.getPixelsHigh(), 0)) * 4;
}
}  // namespace

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

TextureCache::TextureCache() {
    installEngineCachePurge();
}

std::string TextureCache::keyFor(const std::string& nameOrPath) const {
    if (nameOrPath.empty()) return {};
    // A key already held is returned as it is, which spares the file search and lets callers pass
    // a resolved path.
    if (textures_.count(nameOrPath)) return nameOrPath;
    return FileUtils::getInstance().fullPathForFilename(nameOrPath);
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) {
        log("TextureCache: no image name given");
        return nullptr;
    }
    std::string path = keyFor(name);
    if (path.empty()) {
        log("TextureCache: image \"%s\" not found in the search paths", name.c_str());
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) {
        it->second.lastUse = ++useClock_;
        return it->second.texture.get();
    }
    std::string error;
    RefPtr<Texture> texture = Texture::createFromFile(path, &error);
    if (!texture) {
        log("TextureCache: cannot use image \"%s\": %s", name.c_str(), error.c_str());
        return nullptr;
    }
    // Taken before the move below empties the RefPtr. The cache remains the owner, so a caller
    // that keeps no reference of its own can lose the texture at the next trim.
    Texture* raw = texture.get();
    bytesHeld_ += bytesOf(*raw);
    textures_.emplace(path, Entry{std::move(texture), ++useClock_});
    return raw;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(keyFor(key));
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

void TextureCache::notifyRemoved(const Texture& texture) const {
    if (removalListener_) removalListener_(texture);
}

TextureCache::Entries::iterator TextureCache::erase(Entries::iterator it) {
    // Held until the listener has seen it, even if the cache was its last owner.
    RefPtr<Texture> keep = it->second.texture;
    bytesHeld_ -= bytesOf(*keep);
    auto next = textures_.erase(it);
    notifyRemoved(*keep);
    return next;
}

bool TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(keyFor(key));
    if (it == textures_.end()) return false;
    erase(it);
    return true;
}

void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.texture.get() == texture) {
            erase(it);
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second.texture->referenceCount() == 1)
            it = erase(it);
        else
            ++it;
    }
}

void TextureCache::trimToBudget() {
    // Textures in use all get this one stamp, newer than any earlier use, so they rank as recent
    // once released.
    const uint64_t now = ++useClock_;
    std::vector<Entries::iterator> unused;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.texture->referenceCount() > 1)
            it->second.lastUse = now;
        else
            unused.push_back(it);
    }
    // Erasing from a std::map leaves iterators to other entries valid, so the collected ones can
    // be sorted and erased in turn.
    std::sort(unused.begin(), unused.end(), [](auto a, auto b) { return a->second.lastUse < b->second.lastUse; });
    for (auto it : unused) {
        if (bytesHeld_ <= budget_) break;
        erase(it);
    }
}

void TextureCache::removeAllTextures() {
    // The map is emptied and the total zeroed before the listener runs, so it finds an empty
    // cache; `old` keeps the textures alive until all have been reported.
    auto old = std::move(textures_);
    textures_.clear();
    bytesHeld_ = 0;
    for (auto& [path, entry] : old) notifyRemoved(*entry.texture);
}

}  // namespace engine
