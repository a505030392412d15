#pragma once

#include <string>

#include "Ext/HostBridge.h"

namespace Ext {

// Small helpers the wrappers share: call a host method, giving false or "" when it is missing.
void callHost(HostClass owner, const char* name, const char* signature, const std::vector<HostArg>& args = {});
bool callHostBool(HostClass owner, const char* name, const char* signature, const std::vector<HostArg>& args = {});
std::string callHostString(HostClass owner, const char* name, const char* signature,
                           const std::vector<HostArg>& args = {});

}  // namespace Ext
