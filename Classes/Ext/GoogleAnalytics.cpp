/*
 * Forwards screen views and events to static methods of the host activity.
 */
#include "Ext/GoogleAnalytics.h"

#include "Ext/HostCalls.h"

namespace Ext {

void GoogleAnalytics::trackView(const std::string& name) {
    callHost(HostClass::Activity, "trackView", "(Ljava/lang/String;)V", {name});
}

void GoogleAnalytics::trackEvent(const std::string& category, const std::string& action, const std::string& label,
                                 int) {
    // The three texts must stay in this order and number to match the signature.
    callHost(HostClass::Activity, "trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {category, action, label});
}

}  // namespace Ext
