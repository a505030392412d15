/*
 * Maps each layout name to its file's content and passes that to the engine's prefetch, in list
 * order.
 */
#include "Common/ScreenPrefetch.h"

#include <string>

#include "engine/layout/LayoutContent.h"
#include "engine/textures/PicturePrefetch.h"

namespace common {

void prefetchScreens(std::initializer_list<const char*> layouts) {
    for (const char* name : layouts) engine::prefetchContent(engine::layoutContent(std::string("layouts/") + name + ".json"));
}

}  // namespace common
