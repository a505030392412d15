// The ad-configuration answer as the network hands it over, on arbitrary bytes: exactly one
// callback with a status, a configuration stored only from a 201 answer and readable whatever it
// holds, and no more than a few KB of the answer in the log however large or deep it is.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Ads/Pellora.h"
#include "engine/base/Log.h"

namespace {

int callbacks = 0;
int lastStatus = 0;
size_t loggedBytes = 0;

void record(int status) {
    ++callbacks;
    lastStatus = status;
}

[[noreturn]] void failWith(const char* what) {
    std::fprintf(stderr, "%s (status %d, %d callbacks, %zu bytes logged)\n", what, lastStatus, callbacks,
                 loggedBytes);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string& line) { loggedBytes += line.size(); });
        return true;
    }();
    (void)quiet;
    Pellora::adSetting.clear();
    Pellora::isLoad = false;
    callbacks = 0;
    loggedBytes = 0;

    Pellora::handleResponse(true, std::string(reinterpret_cast<const char*>(data), size), record);

    if (callbacks != 1) failWith("the callback must run exactly once");
    if (!Pellora::isLoad) failWith("a handled answer must mark the configuration as loaded");
    if (lastStatus != 201 && !Pellora::adSetting.empty()) failWith("only a 201 answer may store anything");
    // Each of the three log lines that carry the answer is cut to 4 KB and a length.
    if (loggedBytes > 3 * 4200 + 1024) failWith("the log took more than a few KB of the answer");
    for (const char* type : {"1", "2", "3", "4", "5", "release_status", "0"}) {
        int slots = Pellora::getAdTypeCount(type);
        if (slots < 0) failWith("a negative slot count");
        for (int slot = -1; slot <= slots; ++slot) {
            int network = Pellora::getAdNetwork(type, slot);
            int frequency = Pellora::getFrequency(type, slot);
            if ((slot < 0 || slot == slots) && (network != -99 || frequency != -99))
                failWith("a slot that is not there must read -99");
        }
    }
    (void)Pellora::getReleaseStatus();
    return 0;
}
