/*
 * Finds content files along the search paths, reads them as text or property lists, and replaces
 * files on disk in one step. Reads turn a name into a path with fullPathForFilename, which
 * remembers its answers; parsed property lists are cached by path and file stamp. Writes and
 * removals take a path as given and finish in changedFile, which drops what was remembered. mutex_
 * guards the search paths, the remembered lookups and the writable path, and is not held during
 * searches or file reads.
 */
#include "engine/platform/FileUtils.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/platform/Plist.h"

namespace engine {

namespace {

// stat follows symbolic links, so a link to a regular file passes, while folders and devices do
// not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Backslashes count as separators too, so a name authored on Windows cannot sneak ".." past us.
bool hasParentSegment(std::string_view name) {
    size_t start = 0;
    // Compares whole segments: "ui/../a" is caught, "a..b/c" is not. A trailing separator leaves
    // one last empty segment, hence the "<=".
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// An empty path stays empty, since a slash added to it would name the root folder.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only absolute values count; an unset, empty or relative one falls through to HOME and then
    // to the working folder.
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "clubroom/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return withSlash(home) + ".local/share/clubroom/";
    return "./";
}

// Reads the whole file; on failure `error` says why. `stamp` is the file's as it was opened.
bool readWhole(const std::string& path, std::string& out, std::string& error, FileStamp* stamp = nullptr) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st;
    // Taken from the open descriptor, so the stamp belongs to the file being read even if its name
    // is given to another file meanwhile. The size only serves to reserve memory; the loop below
    // reads until the end whatever it says.
    if (::fstat(fd, &st) == 0) {
        if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
        if (stamp) *stamp = FileStamp::of(st);
    }
    char buf[65536];
    for (;;) {
        // A read may return fewer bytes than asked for, so only 0 means the end. A call
        // interrupted by a signal is simply repeated.
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // write may take only part of the data; `done` marks where the next call goes on.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the caller's message.
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

const char* typeName(Value::Type type) {
    switch (type) {
        case Value::Type::Map:
            return "a <dict>";
        case Value::Type::Vector:
            return "an <array>";
        case Value::Type::String:
            return "a string";
        default:
            return "a number";
    }
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    std::lock_guard lock(mutex_);
    searchPaths_ = std::move(paths);
    // Remembered paths were found under the old list and may resolve differently under the new
    // one.
    forgetLookups();
}

void FileUtils::addSearchPath(std::string path) {
    std::lock_guard lock(mutex_);
    searchPaths_.push_back(std::move(path));
    forgetLookups();
}

void FileUtils::purgeCachedEntries() {
    {
        std::lock_guard lock(mutex_);
        forgetLookups();
    }
    propertyLists_.clear();
}

void FileUtils::changedFile(const std::string& fullPath) const {
    propertyLists_.forget(fullPath);
    // Called without mutex_ held, so the listener may use methods that lock it.
    if (writeListener_) writeListener_(fullPath);
    // A name that was found nowhere may be found now, or one that was found may be gone.
    std::lock_guard lock(mutex_);
    forgetLookups();
}

// The caller must hold mutex_. Raising the generation tells a search already under way that its
// result is out of date.
void FileUtils::forgetLookups() const {
    found_.clear();
    ++lookupGeneration_;
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    // An absolute path bypasses the search paths and is checked on disk at each call.
    if (name.front() == '/') return isRegularFile(name) ? name : "";
    if (hasParentSegment(name)) {
        log("FileUtils: refused \"%s\": a content name may not contain a \"..\" segment", name.c_str());
        return "";
    }
    unsigned generation = 0;
    {
        std::lock_guard lock(mutex_);
        auto it = found_.find(name);
        // Misses are remembered too, as "", so a missing name costs one search. A file put there
        // by other means than this class stays unseen until the lookups are forgotten.
        if (it != found_.end()) return it->second;
        // Read under the same lock as the failed lookup, so any later change shows up as a
        // different number.
        generation = lookupGeneration_;
    }
    // Searches without the lock, so slow disk access does not hold up other threads.
    std::string path = searchFor(name);
    std::lock_guard lock(mutex_);
    // Not remembered when the search paths or the files changed while it searched.
    if (generation == lookupGeneration_) found_.emplace(name, path);
    return path;
}

std::string FileUtils::searchFor(const std::string& name) const {
    std::vector<std::string> paths = getSearchPaths();
    // Without search paths, one empty folder stands in and the name is tried relative to the
    // working folder.
    if (paths.empty()) paths.emplace_back();
    // The first folder holding the file wins, so the order of the search paths decides which of
    // two equal names is used.
    for (const std::string& folder : paths) {
        std::string candidate = folder.empty() ? name : withSlash(folder) + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileUtils::readFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    // A missing file gives nullopt without a log entry; only a failed read is logged.
    if (path.empty()) return std::nullopt;
    std::string data, error;
    if (!readWhole(path, data, error)) {
        log("FileUtils: cannot read \"%s\": %s", path.c_str(), error.c_str());
        return std::nullopt;
    }
    return data;
}

// Missing, unreadable and empty files all give ""; callers that must tell them apart need
// readFile.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: file not found: \"%s\"", name.c_str());
        return "";
    }
    std::string data, error;
    if (!readWhole(path, data, error)) {
        log("FileUtils: cannot read \"%s\": %s", path.c_str(), error.c_str());
        return "";
    }
    return data;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    std::shared_ptr<const Value> root = loadPropertyList(name, Value::Type::Map);
    // A failure has been logged already and reads as an empty map.
    return root ? root->asValueMap() : ValueMap();
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    std::shared_ptr<const Value> root = loadPropertyList(name, Value::Type::Vector);
    return root ? root->asValueVector() : ValueVector();
}

std::shared_ptr<const Value> FileUtils::readPropertyList(const std::string& name) const {
    // None stands for any root type.
    return loadPropertyList(name, Value::Type::None);
}

// Resolves the name, tries the cache, and on a miss reads, parses and stores. Failed reads and
// parses return before the store, so the next call tries again.
std::shared_ptr<const Value> FileUtils::loadPropertyList(const std::string& name, Value::Type rootType) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: cannot read property list \"%s\": file not found", name.c_str());
        return nullptr;
    }
    std::shared_ptr<const Value> value;
    struct stat st;
    // If stat fails, the cache is skipped and the read below reports the reason.
    if (::stat(path.c_str(), &st) == 0) value = propertyLists_.find(path, FileStamp::of(st));
    if (!value) {
        std::string data, error;
        FileStamp stamp;
        if (!readWhole(path, data, error, &stamp)) {
            log("FileUtils: cannot read property list \"%s\": %s", path.c_str(), error.c_str());
            return nullptr;
        }
        plist::ParseResult result = plist::parse(data, path);
        if (!result.ok()) {
            log("FileUtils: %s", result.error.c_str());
            return nullptr;
        }
        value = std::make_shared<const Value>(std::move(result.value));
        // Stores the stamp taken while reading, not the one from the stat above, since the file
        // may have been replaced between the two.
        propertyLists_.store(path, stamp, value);
    }
    // Checked after caching, so a list with the wrong root for one caller remains available to
    // others.
    if (rootType != Value::Type::None && value->getType() != rootType) {
        log("FileUtils: %s: expected %s at the root, found %s", path.c_str(), typeName(rootType),
            typeName(value->getType()));
        return nullptr;
    }
    return value;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard lock(mutex_);
    // The default folder is worked out and created on first use. If creating it fails, the path is
    // still returned.
    if (writablePath_.empty()) {
        writablePath_ = defaultWritablePath();
        // Runs with mutex_ held, so createDirectory must not lock it.
        if (!createDirectory(writablePath_))
            log("FileUtils: cannot create the writable folder \"%s\"", writablePath_.c_str());
    }
    return writablePath_;
}

void FileUtils::setWritablePath(std::string path) {
    path = withSlash(std::move(path));
    if (!path.empty() && !createDirectory(path))
        log("FileUtils: cannot create the writable folder \"%s\"", path.c_str());
    std::lock_guard lock(mutex_);
    writablePath_ = std::move(path);  // "" brings back the default folder
}

// Writes a temporary file, syncs it and renames it over the target, so a reader finds either the
// old content or the new, not a mixture. A failure before the rename leaves the old file untouched
// and removes the temporary one. The reason goes to `error` if given, else to the log.
bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath, std::string* error) const {
    auto report = [&](const std::string& why) {
        if (error)
            *error = why;
        else
            log("FileUtils: %s", why.c_str());
        return false;
    };
    if (fullPath.empty() || fullPath.back() == '/') return report("cannot write \"" + fullPath + "\": not a file path");
    size_t slash = fullPath.rfind('/');
    // "save/a.plist" gives folder "save", prefix "save/" and base "a.plist"; "/a.plist" gives
    // folder "/"; a bare "a.plist" gives folder "." and an empty prefix.
    std::string folder = slash == std::string::npos ? "." : fullPath.substr(0, slash == 0 ? 1 : slash);
    std::string prefix = slash == std::string::npos ? "" : fullPath.substr(0, slash + 1);
    std::string base = fullPath.substr(slash == std::string::npos ? 0 : slash + 1);
    // The temporary file sits in the same folder, since rename() is atomic only within one file system.
    std::string tmp = prefix + "." + base + ".tmp-XXXXXX";
    // mkostemp replaces the six X's in place, so `tmp` then holds the real name that the later
    // steps need.
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return report("cannot write \"" + fullPath + "\": " + std::strerror(errno));
    auto fail = [&](const char* step, bool open) {
        // Saved first, because close and unlink may overwrite errno. `open` is false once close
        // has been called, so the descriptor is not closed twice.
        int err = errno;
        if (open) ::close(fd);
        ::unlink(tmp.c_str());
        return report("cannot write \"" + fullPath + "\" (" + step + "): " + std::strerror(err));
    };
    // mkostemp creates the file for the owner only; keep the mode the old file had.
    struct stat st;
    ::fchmod(fd, ::stat(fullPath.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    if (!writeAll(fd, data)) return fail("write", true);
    // Without the sync a crash after the rename could leave the new name pointing at empty blocks.
    if (::fsync(fd) != 0) return fail("sync", true);
    // close can still report a write error, so the rename waits for its result.
    if (::close(fd) != 0) return fail("close", false);
    if (::rename(tmp.c_str(), fullPath.c_str()) != 0) return fail("rename", false);
    // Only after the rename, when a fresh lookup or read finds the new content.
    changedFile(fullPath);
    // The new content is in place from here on; a failed folder sync only weakens durability.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new name is an entry in the folder, which needs a sync of its own to survive a crash.
    if ((dir < 0 || ::fsync(dir) != 0) && !error)
        log("FileUtils: wrote \"%s\" but could not sync its folder: %s", fullPath.c_str(), std::strerror(errno));
    if (dir >= 0) ::close(dir);
    return true;
}

namespace {
// ".NAME.tmp-XXXXXX" with mkostemp's six letters or digits.
bool isInterruptedWrite(const std::string& name) {
    constexpr std::string_view Mark = ".tmp-";
    constexpr size_t Letters = 6;
    // The shortest match is a dot, one character of the name, the mark and six letters, 13 in all.
    if (name.size() < 1 + 1 + Mark.size() + Letters || name[0] != '.') return false;
    // In ".save.plist.tmp-a1B2c3", 22 characters long, the mark starts at 22 - 6 - 5 = 11.
    size_t mark = name.size() - Letters - Mark.size();
    if (name.compare(mark, Mark.size(), Mark) != 0) return false;
    for (size_t i = name.size() - Letters; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}
}  // namespace

// Looks at the folder itself, not its subfolders. It must not run while a write into that folder
// is under way, because the temporary file of a live write matches too and its rename would then
// fail.
int FileUtils::removeInterruptedWrites(const std::string& folder) const {
    std::error_code ec;
    int removed = 0;
    // With `ec` passed, a folder that cannot be opened gives an empty loop and a result of 0.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (!isInterruptedWrite(name) || !entry.is_regular_file(ec)) continue;
        if (std::filesystem::remove(entry.path(), ec)) {
            log("FileUtils: removed \"%s\", left by a write that was cut short", entry.path().c_str());
            ++removed;
        }
    }
    return removed;
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const {
    // No error string is passed, so writeStringToFile logs the reason for a failure.
    return writeStringToFile(plist::write(Value(map)), fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vec, const std::string& fullPath) const {
    return writeStringToFile(plist::write(Value(vec)), fullPath);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    if (::unlink(fullPath.c_str()) == 0) {
        changedFile(fullPath);
        return true;
    }
    // A file that was not there is no cause for a log entry, but the result is still false.
    if (errno != ENOENT) log("FileUtils: cannot remove \"%s\": %s", fullPath.c_str(), std::strerror(errno));
    return false;
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Asks for the final state, since create_directories returns false for a folder that already
    // existed.
    return std::filesystem::is_directory(path, ec);
}

}  // namespace engine
