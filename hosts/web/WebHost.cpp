/*
 * Builds the desktop host bridge for a browser page by filling its options with functions that
 * call JavaScript. Opening addresses and sharing go to Module.page, and the end of a share comes
 * back through the exported function at the bottom.
 */
#include "hosts/web/WebHost.h"

#include <emscripten.h>

#include "Ext/HostBridge.h"

namespace web {

namespace {
// clang-format off
EM_JS(void, page_open_url, (const char* url), { Module.page.openUrl(UTF8ToString(url)); });
EM_JS(void, page_share, (const char* text, const char* image), {
    Module.page.share(UTF8ToString(text), UTF8ToString(image), function () { Module._clubroom_share_finished(); });
});
// Sixteen random bytes become 32 hex digits. Adding 256 keeps the leading zero: 5 gives "105", cut
// to "05". The string is allocated with _malloc, so the caller must free it.
EM_JS(char*, page_random_id, (), {
    var b = new Uint8Array(16);
    crypto.getRandomValues(b);
    var hex = Array.prototype.map.call(b, function (x) { return (x + 256).toString(16).slice(1); }).join("");
    var n = lengthBytesUTF8(hex) + 1, p = _malloc(n);
    stringToUTF8(hex, p, n);
    return p;
});
// clang-format on

std::string randomId() {
    char* id = page_random_id();
    std::string out(id);
    free(id);
    return out;
}
}  // namespace

std::unique_ptr<desktop::DesktopHostBridge> makeWebHost(WebHostOptions options) {
    desktop::DesktopHostBridge::Options o;
    o.mode = options.mode;
    o.logPath = std::move(options.logPath);
    o.makeUniqueId = options.makeUniqueId ? std::move(options.makeUniqueId) : randomId;
    // In other modes openUrl and share keep the defaults of the options.
    if (o.mode == desktop::DesktopHostBridge::Mode::Window) {
        o.openUrl = [](const std::string& url) {
            page_open_url(url.c_str());
            return true;
        };
        o.share = [](const std::string& text, const std::string& image) { page_share(text.c_str(), image.c_str()); };
    }
    return std::make_unique<desktop::DesktopHostBridge>(std::move(o));
}

}  // namespace web

// C linkage and KEEPALIVE keep the name that page_share calls with a leading underscore.
extern "C" EMSCRIPTEN_KEEPALIVE void clubroom_share_finished() {
    Ext::hostShareFinished();
}
