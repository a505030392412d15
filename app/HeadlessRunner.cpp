/*
 * Opens the script, starts a headless session, and has the driver run the script against the
 * session's services.
 */
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/HeadlessSession.h"
#include "app/Runners.h"
#include "app/ScriptDriver.h"

namespace app {

int runHeadless(const AppOptions& options) {
    std::ifstream file;
    std::istream* script = &std::cin;
    if (options.script != "-") {
        file.open(options.script);
        if (!file) {
            std::fprintf(stderr, "clubroom: cannot read the script %s\n", options.script.c_str());
            return ScriptDriver::Error;
        }
        script = &file;
    }
    // The script is opened before this, so an unreadable one fails before any engine service is
    // set up.
    HeadlessSession session(options);
    std::string error;
    if (!session.start(error)) {
        std::fprintf(stderr, "clubroom: %s\n", error.c_str());
        return ScriptDriver::Error;
    }
    int result = ScriptDriver(session.services(), std::cout).run(*script, options.script);
    session.stop();
    return result;
}

}  // namespace app
