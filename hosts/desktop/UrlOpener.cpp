/*
 * Checks a web address, finds the launcher program and starts it as a separate process.
 * openUrlInBrowser takes the steps in that order, and the first one that fails writes a log line
 * and returns false. A true result means only that the process was started, not that a page was
 * shown.
 */
#include "hosts/desktop/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "engine/base/Log.h"

extern char** environ;

namespace desktop {

bool isWebUrl(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t rest;
    if (lower.rfind("https://", 0) == 0)
        rest = 8;
    else if (lower.rfind("http://", 0) == 0)
        rest = 7;
    else
        return false;
    if (url.size() <= rest || url[rest] == '/') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

std::string findExecutable(const std::string& name) {
    // A name with a slash is taken as a path and skips the PATH search.
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

bool openUrlInBrowser(const std::string& url, const std::string& program) {
    if (!isWebUrl(url)) {
        engine::log("showOpenUrl: not opening \"%s\": only http and https addresses are opened", url.c_str());
        return false;
    }
    std::string exe = findExecutable(program);
    if (exe.empty()) {
        engine::log("showOpenUrl: %s is not installed; the address was %s", program.c_str(), url.c_str());
        return false;
    }
    // argv needs writable char pointers, hence the local copies, which must live until posix_spawn
    // returns.
    std::string arg0 = program, arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        engine::log("showOpenUrl: cannot start %s (error %d)", exe.c_str(), rc);
        return false;
    }
    // Reaped off the main thread so the game does not wait for the browser to start.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace desktop
