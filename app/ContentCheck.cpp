#include "app/ContentCheck.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Content/ContentChecker.h"
#include "app/AppSetup.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

namespace app {

int runContentCheck(const std::vector<std::string>& args) {
    if (args.size() > 1 || (!args.empty() && args[0].rfind("-", 0) == 0)) {
        std::fputs("usage: clubroom --check-content [DIR]\n", stderr);
        return 2;
    }
    AppOptions options;
    if (!args.empty()) options.resourcesDir = args[0];
    // The check writes nothing; the temporary folder keeps the user's save folder untouched.
    std::error_code ec;
    options.dataDir = std::filesystem::temp_directory_path(ec).string();
    Folders folders;
    StartupError error;
    if (!resolveFolders(options, folders, error)) {
        std::fprintf(stderr, "clubroom: %s\n", error.message.c_str());
        return 2;
    }
    engine::FileUtils::getInstance().setSearchPaths(folders.resources);
    // The engine's own lines (a missing frame, a member of the wrong kind) repeat what the
    // problems say, with less context.
    engine::setLogSink([](const std::string&) {});
    auto& director = engine::Director::getInstance();
    director.setFrameSize(640, 1136);
    director.setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);

    content::ContentReport report = content::ContentChecker::run();
    engine::setLogSink(nullptr);
    for (const auto& p : report.problems()) std::printf("%s\n", p.line().c_str());
    if (report.empty())
        std::printf("content: ok\n");
    else
        std::printf("content: %zu problem%s\n", report.size(), report.size() == 1 ? "" : "s");
    return report.empty() ? 0 : 1;
}

}  // namespace app
