#pragma once

#include <dlfcn.h>
#include <link.h>

#include <string>

namespace engine::testdraw {

// Mesa's GL driver keeps allocations for the life of the process and is unloaded when SDL lets
// its GL library go; the leak check at exit then sees memory of a module it cannot name, which
// no suppression can match. Pinned, the driver's libraries keep their names, so tests/lsan.supp
// leaves Mesa's allocations aside while ours are still checked. Call once a context exists.
inline void pinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            std::string path = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part : {"/dri/", "mesa", "gallium", "libLLVM", "glapi", "libGL", "libEGL"}) {
                if (path.find(part) == std::string::npos) continue;
                dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                break;
            }
            return 0;
        },
        nullptr);
}

}  // namespace engine::testdraw
