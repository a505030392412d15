/*
 * Finds the folders the game needs, checks them, opens the save and lets go of it all at exit.
 * resolveFolders() fills a Folders from the options, the environment and the program's own
 * location; prepareEngine() then hands those paths to the engine and opens the store last. The
 * first failure stops the start and leaves its reason in a StartupError. At the end
 * releaseEngineServices() detaches what the runner installed, and shutDownEngine() closes the
 * store.
 */
#include "app/AppSetup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Content/StartupCheck.h"
#include "Ext/HostBridge.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/TextInput.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "engine/textures/TextureCache.h"

namespace app {

namespace fs = std::filesystem;

namespace {
const char* const ContentAdvice = "游戏资源不完整，无法启动。请重新安装游戏。";
const char* const SaveFolderAdvice = "无法写入存档文件夹，游戏无法启动。请检查这个文件夹的权限。";
const char* const SaveFileAdvice = "存档文件无法写入，游戏无法启动。请检查这个文件的权限。";
const char* const SaveInUseAdvice = "存档正被另一个运行中的游戏使用。请先关掉那个游戏，再重新打开。";
const char* const SaveAdvice = "无法打开存档，游戏无法启动。";

// A relative XDG_DATA_HOME is passed over, as if it were not set. An empty result means failure,
// with the reason already in `error`.
std::string defaultDataFolder(std::string& error) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/clubroom";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/clubroom";
    error = "no folder for the save: neither XDG_DATA_HOME nor HOME is set; use --data-dir DIR";
    return {};
}

// Empty when the link cannot be read; the callers then skip the places beside the program.
fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// gameInfos/ tells the game's content from some other folder that happens to be called Resources.
bool isContentFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p / "gameInfos", ec);
}

// Pictures, atlases, the font and the sounds are made by the build into a folder of their own;
// it is searched after the committed content.
void addGeneratedContent(Folders& folders) {
    std::error_code ec;
    std::vector<fs::path> candidates;
    fs::path exeDir = executableFolder();
    if (!exeDir.empty()) {
        candidates.push_back(exeDir / "Resources-generated");
        candidates.push_back(exeDir / ".." / "Resources-generated");
    }
#ifdef CLUBROOM_GENERATED_RESOURCES
    candidates.emplace_back(CLUBROOM_GENERATED_RESOURCES);
#endif
    // Only the first folder that exists is taken, and finding none is no error here. It goes to
    // the end of the list, so the caller adds its own folders first.
    for (const fs::path& c : candidates) {
        if (!fs::is_directory(c, ec)) continue;
        folders.resources.push_back(fs::weakly_canonical(c, ec).string());
        return;
    }
}
}  // namespace

bool resolveFolders(const AppOptions& options, Folders& folders, StartupError& error) {
    std::string data = options.dataDir.empty() ? defaultDataFolder(error.message) : options.dataDir;
    if (data.empty()) {
        error.advice = SaveFolderAdvice;
        return false;
    }
    std::error_code ec;
    fs::create_directories(data, ec);
    // The folder's presence decides, not the result of create_directories(), which is also false
    // when the folder was there already. A plain file of that name fails here.
    if (!fs::is_directory(data, ec)) {
        error = {"cannot create the save folder " + data + (ec ? ": " + ec.message() : ""), SaveFolderAdvice};
        return false;
    }
    // Made absolute so that a later change of the working directory cannot move the save. Started
    // in /home/u, "./saves/" becomes "/home/u/saves/" and then loses its last slash; "/" alone
    // keeps it.
    folders.data = fs::absolute(data, ec).lexically_normal().string();
    while (folders.data.size() > 1 && folders.data.back() == '/') folders.data.pop_back();

    folders.resources.clear();
    // A folder named by the player replaces the search. It need not hold gameInfos/: missing files
    // are reported later by checkContent().
    if (!options.resourcesDir.empty()) {
        if (!fs::is_directory(options.resourcesDir, ec)) {
            error = {"--resources " + options.resourcesDir + " is not a folder", ContentAdvice};
            return false;
        }
        folders.resources.push_back(fs::absolute(options.resourcesDir, ec).lexically_normal().string());
        addGeneratedContent(folders);
        return true;
    }
    std::vector<fs::path> candidates;
    fs::path exeDir = executableFolder();
    if (!exeDir.empty()) {
        candidates.push_back(exeDir / "Resources");
        candidates.push_back(exeDir / ".." / "Resources");
        candidates.push_back(exeDir / ".." / "share" / "clubroom" / "Resources");
    }
#ifdef CLUBROOM_SOURCE_RESOURCES
    candidates.emplace_back(CLUBROOM_SOURCE_RESOURCES);
#endif
    // Each match is kept, in this order. Two candidates can lead to one folder, through ".." or a
    // link, so the resolved paths are compared and a repeated one is dropped.
    for (const fs::path& c : candidates) {
        if (!isContentFolder(c)) continue;
        std::string p = fs::weakly_canonical(c, ec).string();
        bool seen = false;
        for (const auto& r : folders.resources) seen = seen || r == p;
        if (!seen) folders.resources.push_back(p);
    }
    if (folders.resources.empty()) {
        error = {"cannot find the game's content (a Resources folder with gameInfos/); use --resources DIR",
                 ContentAdvice};
        return false;
    }
    addGeneratedContent(folders);
    return true;
}

namespace {
// The game's content folders joined for a message.
std::string searched(const Folders& folders) {
    std::string out;
    for (const auto& r : folders.resources) out += (out.empty() ? "" : ", ") + r;
    return out;
}

bool checkContent(const Folders& folders, StartupError& error) {
    // Takes no folders, so prepareEngine() sets the search paths first.
    std::vector<std::string> missing = content::StartupCheck::missingFiles();
    if (missing.empty()) return true;
    constexpr size_t Named = 5;
    std::string names;
    // With 7 files missing, five are named and " and 2 more" follows.
    for (size_t i = 0; i < missing.size() && i < Named; ++i) names += (i ? ", " : "") + missing[i];
    if (missing.size() > Named) names += " and " + std::to_string(missing.size() - Named) + " more";
    error = {"the game's content is incomplete: " + std::to_string(missing.size()) + " file" +
                 (missing.size() == 1 ? "" : "s") + " missing (" + names + ") in " + searched(folders),
             ContentAdvice};
    return false;
}

// The folder must take new files, and an existing save must open for writing; the system says
// why not. The probe's name is one the start-up sweep of cut-short writes removes.
bool checkWritable(const std::string& folder, StartupError& error) {
    std::string probe = folder + "/.write-check.tmp-XXXXXX";
    // mkostemp() writes the name it chose into `probe`, which is the name unlinked below.
    int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) {
        error = {"cannot write in the save folder " + folder + ": " + std::strerror(errno), SaveFolderAdvice};
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    std::string save = folder + "/" + SaveFileName;
    // Opened without O_CREAT, so the check never makes an empty save; a missing one is normal on a
    // first start.
    fd = ::open(save.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) {
        error = {"cannot write the save " + save + ": " + std::strerror(errno), SaveFileAdvice};
        return false;
    }
    if (fd >= 0) ::close(fd);
    return true;
}
}  // namespace

bool moveEarlierSave(const std::string& dataFolder) {
    const fs::path earlier = fs::path(dataFolder) / EarlierSaveFileName;
    const fs::path current = fs::path(dataFolder) / SaveFileName;
    std::error_code ec;
    // With both files present the newer name wins and the earlier file stays untouched.
    if (!fs::exists(earlier, ec) || fs::exists(current, ec)) return true;
    // Opening and closing folds the write-ahead log into the file, so one rename moves it all.
    {
        // The inner scope closes the store before its files are renamed.
        engine::KeyValueStore store;
        if (!store.open(earlier.string())) return false;
    }
    // A log that closing could not fold in moves first, so a rename cut short leaves it beside
    // whichever file the next start finds; the shared-memory index is rebuilt from it.
    fs::remove(earlier.string() + "-shm", ec);
    if (fs::exists(earlier.string() + "-wal", ec))
        fs::rename(earlier.string() + "-wal", current.string() + "-wal", ec);
    // Skipped when the log could not be moved, so the save and its log stay together under the
    // earlier name.
    if (!ec) fs::rename(earlier, current, ec);
    if (ec) {
        engine::log("save: cannot move %s to %s: %s", earlier.c_str(), current.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool prepareEngine(const Folders& folders, StartupError& error) {
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths(folders.resources);
    // Comes before anything is written, so incomplete content leaves the save folder as it was.
    if (!checkContent(folders, error)) return false;
    files.setWritablePath(folders.data);
    if (!checkWritable(folders.data, error)) return false;
    // Must come before open(): a new save.sqlite made there would keep the earlier save from being
    // moved.
    if (!moveEarlierSave(folders.data)) {
        error = {"cannot move the save " + folders.data + "/" + EarlierSaveFileName + " to " + SaveFileName,
                 SaveAdvice};
        return false;
    }
    std::string store = folders.data + "/" + SaveFileName;
    auto& kv = engine::KeyValueStore::getInstance();
    if (!kv.open(store)) {
        std::string why = kv.getOpenError();
        if (why == engine::KeyValueStore::InUse)
            error = {"cannot open the save " + store + ": another clubroom is using it", SaveInUseAdvice};
        else
            error = {"cannot open the save " + store + ": " + why, SaveAdvice};
        return false;
    }
    // The open store locks the folder against a second game, so no write of another is cut here.
    files.removeInterruptedWrites(folders.data);
    return true;
}

void releaseEngineServices() {
    auto& director = engine::Director::getInstance();
    // A picture asked for just before the end is still written.
    director.finishCaptures();
    // The scene ends while the renderer is still set; only then are the renderer and the other
    // services detached.
    director.end();
    director.setRenderer(nullptr);
    engine::TextureCache::getInstance().setRemovalListener(nullptr);
    Ext::HostBridge::setInstance(nullptr);
    engine::HttpClient::setInstance(nullptr);
    engine::TextInput::setInstance(nullptr);
    engine::AudioEngine::setInstance(nullptr);
}

void shutDownEngine() {
    // Closing also gives up the lock that keeps a second game out of the folder.
    engine::KeyValueStore::getInstance().close();
}

}  // namespace app
