#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"
#include "engine/platform/PropertyListCache.h"

namespace engine {

// Finds content files through an ordered list of search paths and owns the writable folder.
// Relative names are content data, not paths to roam: a name with a ".." segment finds nothing.
// Every write replaces its file atomically, so a crash leaves either the old or the new content.
//
// Where a relative name was found (or that it was found nowhere) is remembered until the search
// paths change or a file is written or removed through this class; property lists are parsed
// once and kept until their file changes. A file put into a search folder by other means is
// seen after purgeCachedEntries().
class FileUtils {
public:
    static FileUtils& getInstance();

    // Search paths are tried in order; each is used as a folder whether or not it ends with '/'.
    // With none set, relative names are looked up in the current directory.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(std::string path);
    std::vector<std::string> getSearchPaths() const;

    // An existing absolute path as given, a relative name under the first search path that has it,
    // or "" when not found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // The whole file, or nullopt when it cannot be found or read.
    std::optional<std::string> readFile(const std::string& name) const;
    // The whole file, or "" and one log line naming it.
    std::string getStringFromFile(const std::string& name) const;

    // A property list whose root is a dictionary (an array); on a missing or broken file one log
    // line names the file and the error and the result is empty.
    ValueMap getValueMapFromFile(const std::string& name) const;
    ValueVector getValueVectorFromFile(const std::string& name) const;
    // The parsed property list itself, shared and read-only (no copy of the table); null, with
    // one log line, when the file is missing or broken.
    std::shared_ptr<const Value> readPropertyList(const std::string& name) const;
    // Forgets every remembered lookup and parsed property list.
    void purgeCachedEntries();

    // Ends with '/'. Until set, a per-user data folder ($XDG_DATA_HOME/clubroom/ or
    // ~/.local/share/clubroom/), created on first use.
    std::string getWritablePath() const;
    // Creates the folder (and its parents) if needed.
    void setWritablePath(std::string path);

    // Replaces the file atomically: a temporary file in the same folder is written, synced and
    // renamed over the old one. On failure the old file is untouched, no temporary file is left
    // behind, one line is logged (or, given `error`, the reason is put there instead: for
    // threads other than the main one) and the result is false.
    bool writeStringToFile(const std::string& data, const std::string& fullPath, std::string* error = nullptr) const;
    bool writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const;
    bool writeValueVectorToFile(const ValueVector& vec, const std::string& fullPath) const;

    // Removes what writes cut short by a killed process left in the folder: the temporary files
    // of writeStringToFile (".NAME.tmp-XXXXXX"), nothing else. Only safe while no other process
    // writes there (the game calls it once its save is open, which locks the folder's store).
    // Returns how many were removed; each is logged.
    int removeInterruptedWrites(const std::string& folder) const;

    // True when the file was there and is gone.
    bool removeFile(const std::string& fullPath) const;
    // Told of every file this class has replaced or removed (the web build copies the save
    // folder to the browser's storage then). Null removes it. Main thread only.
    void setWriteListener(std::function<void(const std::string& fullPath)> listener) {
        writeListener_ = std::move(listener);
    }

    // Creates the folder and its parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;

private:
    FileUtils() = default;
    // The parsed root when the file is found, well-formed and of rootType; otherwise null and one log line.
    std::shared_ptr<const Value> loadPropertyList(const std::string& name, Value::Type rootType) const;
    std::string searchFor(const std::string& name) const;
    // A file at this path was written or removed.
    void changedFile(const std::string& fullPath) const;
    // With mutex_ held.
    void forgetLookups() const;

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
    mutable std::unordered_map<std::string, std::string> found_;  // relative name -> path or ""
    mutable unsigned lookupGeneration_ = 0;
    mutable PropertyListCache propertyLists_;
    std::function<void(const std::string&)> writeListener_;
};

}  // namespace engine
