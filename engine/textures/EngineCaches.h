#pragma once

namespace engine {

// Drops the cached fonts and sprite frames that nothing on stage uses, then trims the textures to
// the texture cache's budget, in that order so that a texture freed by a frame can go in the same
// purge. Director::purgeCachedData runs it.
void purgeEngineCaches();

// Empties the font, sprite-frame and texture caches, used or not, and forgets which atlases were
// loaded, as a new process starts with them.
void clearEngineCaches();

// Makes the director's purge call purgeEngineCaches(), and each scene change trim the textures
// to the texture cache's budget. Each cache does this when first used;
// calling it again does nothing.
void installEngineCachePurge();

}  // namespace engine
