/*
 * Sends a URL string to the host activity's showOpenUrl method.
 */
#include "Ext/OpenUrl.h"

#include "Ext/HostCalls.h"

namespace Ext {

void OpenUrl::show(const std::string& url) { callHost(HostClass::Activity, "showOpenUrl", "(Ljava/lang/String;)V", {url}); }

}  // namespace Ext
