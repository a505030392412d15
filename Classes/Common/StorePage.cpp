/*
 * Puts the application id in place of the first "%s" of the configured store-page format and opens
 * the resulting address.
 */
#include "Common/StorePage.h"

#include <string>

#include "Common/Settings.h"
#include "Ext/OpenUrl.h"

namespace common {

void StorePage::open() {
    auto& settings = Settings::getInstance();
    std::string url = settings.getString("store_url_format");
    std::string appId = settings.getString("app_id");
    size_t at = url.find("%s");
    // A format without the placeholder is opened as it stands.
    if (at != std::string::npos) url.replace(at, 2, appId);
    Ext::OpenUrl::show(url);
}

}  // namespace common
