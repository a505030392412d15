/*
 * Wraps the bridge in three plain functions, one per result type, and looks the bridge up on each
 * call, so a newly installed one takes effect at once.
 */
#include "Ext/HostCalls.h"

namespace Ext {

void callHost(HostClass owner, const char* name, const char* signature, const std::vector<HostArg>& args) {
    HostBridge::getInstance().callVoid(HostMethod{owner, name, signature}, args);
}

bool callHostBool(HostClass owner, const char* name, const char* signature, const std::vector<HostArg>& args) {
    // A missing method and a real false look the same to the caller.
    return HostBridge::getInstance().callBool(HostMethod{owner, name, signature}, args).value_or(false);
}

std::string callHostString(HostClass owner, const char* name, const char* signature,
                           const std::vector<HostArg>& args) {
    return HostBridge::getInstance().callString(HostMethod{owner, name, signature}, args).value_or("");
}

}  // namespace Ext
