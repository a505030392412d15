#pragma once

#include <string>

namespace Ext {

class OpenUrl {
public:
    // Opens the URL outside the game (browser or store).
    static void show(const std::string& url);
};

}  // namespace Ext
