#include "engine/textures/EngineCaches.h"

#include "engine/scene/Director.h"
#include "engine/textures/FontCache.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {

void purgeEngineCaches() {
    FontCache::getInstance().purge();
    SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    TextureCache::getInstance().trimToBudget();
}

void clearEngineCaches() {
    FontCache::getInstance().clear();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
}

void installEngineCachePurge() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Director::getInstance().setPurgeHook(purgeEngineCaches);
    // Textures only: a new scene may still ask for frames of the atlases it loaded on entering.
    Director::getInstance().setSceneChangeHook([] { TextureCache::getInstance().trimToBudget(); });
}

}  // namespace engine
