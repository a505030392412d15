#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/textures/Texture.h"

namespace engine {

// Textures of image files, shared by every node that shows them. Keyed by the resolved path, so
// two names of one file give one texture. Main thread only.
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
    std::string keyFor(const std::string& nameOrPath) const;
    void notifyRemoved(const Texture& texture) const;

    std::map<std::string, RefPtr<Texture>> textures_;
    std::function<void(const Texture&)> removalListener_;
};

}  // namespace engine
