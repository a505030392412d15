/*
 * Holds the program's entry and its clocks. clubroomMain() fixes the zero of the time since main,
 * reads the arguments and passes control to the content check, the headless runner or the window
 * runner, whose result becomes its own.
 */
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/ContentCheck.h"
#include "app/Runners.h"
#include "app/SceneOpeners.h"

namespace app {

namespace {
// The first call sets the time, so clubroomMain() makes it before anything else.
std::chrono::steady_clock::time_point& mainStart() {
    static std::chrono::steady_clock::time_point t = std::chrono::steady_clock::now();
    return t;
}
}  // namespace

double millisecondsSinceMain() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mainStart()).count();
}

double millisecondsSinceProcessStart() {
    // Field 22 of /proc/self/stat: the start time in clock ticks since boot.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    size_t close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return millisecondsSinceMain();
    // Skips ") ", so the first word read is field 3 and the loop stops with field 22 in `field`.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec boot{};
    if (field.empty() || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0)
        return millisecondsSinceMain();
    // 5000 ticks at 100 per second is 50 s; with the boot clock at 50.25 s the result is 250 ms.
    double started = std::stod(field) / static_cast<double>(ticksPerSecond);
    double nowSeconds = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) / 1e9;
    return (nowSeconds - started) * 1000;
}

double cpuMillisecondsUsed() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_usec) / 1000;
    };
    // User and system time together, over all threads of the process.
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

int clubroomMain(int argc, char** argv) {
    mainStart();
    std::vector<std::string> args(argv + 1, argv + argc);
    // Recognised only as the first argument; the rest go to the check unparsed.
    if (!args.empty() && args[0] == "--check-content") return runContentCheck({args.begin() + 1, args.end()});
    AppOptions options;
    std::string error;
    if (!parseCommandLine(args, options, error)) {
        std::fprintf(stderr, "clubroom: %s\n%s", error.c_str(), usageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    registerGameOpeners();
    return options.headless ? runHeadless(options) : runWindow(options);
}

}  // namespace app
