#pragma once

#include <string>
#include <vector>

namespace engine {

// The content a layout file draws from, found without building it: its atlases and the
// atlases its pictures name ("….plist"), picture files ("….png", "….jpg") and bitmap fonts
// ("….fnt"), each once. Empty (not logged) when the file
// cannot be read or parsed: the list is only a hint for decoding ahead.
std::vector<std::string> layoutContent(const std::string& layoutFile);

}  // namespace engine
