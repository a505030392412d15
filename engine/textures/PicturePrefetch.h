#pragma once

#include <string>
#include <vector>

namespace engine {

// Asks the renderer to decode ahead, off the main thread, the pictures of content a screen
// about to be shown will draw: atlases ("….plist", their texture only: the frames load when the
// screen asks), bitmap fonts ("….fnt", their pages) and picture files. The textures enter the
// texture cache as just used, so a budget trim before the screen comes keeps them. Names that
// cannot be found are skipped silently (the screen itself reports them). Main thread.
void prefetchContent(const std::vector<std::string>& names);

}  // namespace engine
