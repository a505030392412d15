#pragma once

#include <string>

namespace Ext {

// Screen views and events, reported through the host.
class GoogleAnalytics {
public:
    static void trackView(const std::string& name);
    // The value is not passed on: the host's event call takes three texts.
    static void trackEvent(const std::string& category, const std::string& action, const std::string& label,
                           int value = 0);
};

}  // namespace Ext
