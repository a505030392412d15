#include "engine/textures/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/EngineCaches.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

TextureCache::TextureCache() {
    installEngineCachePurge();
}

std::string TextureCache::keyFor(const std::string& nameOrPath) const {
    if (nameOrPath.empty()) return {};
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
    if (it != textures_.end()) return it->second.get();
    std::string error;
    RefPtr<Texture> texture = Texture::createFromFile(path, &error);
    if (!texture) {
        log("TextureCache: cannot use image \"%s\": %s", name.c_str(), error.c_str());
        return nullptr;
    }
    Texture* raw = texture.get();
    textures_.emplace(path, std::move(texture));
    return raw;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(keyFor(key));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::notifyRemoved(const Texture& texture) const {
    if (removalListener_) removalListener_(texture);
}

bool TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(keyFor(key));
    if (it == textures_.end()) return false;
    // Held until the listener has seen it, even if the cache was its last owner.
    RefPtr<Texture> keep = it->second;
    textures_.erase(it);
    notifyRemoved(*keep);
    return true;
}

void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            RefPtr<Texture> keep = it->second;
            textures_.erase(it);
            notifyRemoved(*keep);
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1) {
            RefPtr<Texture> keep = it->second;
            it = textures_.erase(it);
            notifyRemoved(*keep);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    auto old = std::move(textures_);
    textures_.clear();
    for (auto& [path, texture] : old) notifyRemoved(*texture);
}

}  // namespace engine
