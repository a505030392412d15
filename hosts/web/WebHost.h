#pragma once

#include <memory>
#include <string>

#include "hosts/desktop/DesktopHostBridge.h"

namespace web {

// The host the page offers the game: the desktop's host table and its stand-ins for ads and
// videos (the "广告" overlay, reporting through the game's real callbacks), with the page's own
// ways for what a browser does differently: links open in a new tab, shares go through the
// Web Share API where the browser has it (else the text is copied and the link shown), the
// version is the build's and the device id is kept in the save like the desktop's.
struct WebHostOptions {
    desktop::DesktopHostBridge::Mode mode = desktop::DesktopHostBridge::Mode::Window;
    std::string logPath;
    std::function<std::string()> makeUniqueId;  // default: 128 random bits from the browser
};
std::unique_ptr<desktop::DesktopHostBridge> makeWebHost(WebHostOptions options);

}  // namespace web
