#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/textures/Texture.h"

namespace engine {

// Textures of image files, shared by every node that shows them. Keyed by the resolved path, so
// two names of one file give one texture. Textures nothing shows stay, so a screen shown again
// finds its pictures decoded, until the pictures held (w x h x 4 bytes each, as the renderer
// keeps them) pass a budget: then `trimToBudget` lets the least recently used go first. Main
// thread only.
class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture of an image found through FileUtils; null and one log line when the file is
    // missing or not a PNG/JPEG. The cache keeps it until removed or purged.
    Texture* addImage(const std::string& name);
    // The cached texture for a name or resolved path, or null (never loads).
    Texture* getTextureForKey(const std::string& key) const;
    bool removeTextureForKey(const std::string& key);
    void removeTexture(Texture* texture);
    // Drops the textures that nothing but the cache holds; those still shown stay.
    void removeUnusedTextures();
    // Drops textures nothing but the cache holds, the least recently used first, until the
    // pictures held fit the budget (those still shown are never dropped, and count as used now).
    void trimToBudget();
    void setBudget(size_t bytes) { budget_ = bytes; }
    size_t getBudget() const { return budget_; }
    // The pixel bytes of every texture held, shown or not.
    size_t getBytesHeld() const { return bytesHeld_; }
    // Drops every texture from the cache. Nodes that still hold one keep it alive; a backend
    // told of the removal must be ready to load it again if it is drawn later.
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    // Told of every texture leaving the cache, so a backend can free its own copy.
    void setRemovalListener(std::function<void(const Texture&)> listener) {
        removalListener_ = std::move(listener);
    }

private:
    TextureCache();
    struct Entry {
        RefPtr<Texture> texture;
        uint64_t lastUse = 0;
    };
    using Entries = std::map<std::string, Entry>;

    std::string keyFor(const std::string& nameOrPath) const;
    void notifyRemoved(const Texture& texture) const;
    // Erases the entry; the listener hears of it once the cache no longer holds it.
    Entries::iterator erase(Entries::iterator it);

    Entries textures_;
    uint64_t useClock_ = 0;
    size_t bytesHeld_ = 0;
    // What a desktop session can keep decoded with the screen it shows: about the pictures of
    // the menu and the screens it opens, within the session's 120 MB (bench_session).
    size_t budget_ = 80u << 20;
    std::function<void(const Texture&)> removalListener_;
};

}  // namespace engine
