#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/base/Value.h"

namespace engine {

// What a file's metadata says about its content: a rewrite (a new inode by rename, a new size,
// a new modification or change time) gives another stamp.
struct FileStamp {
    uint64_t device = 0, inode = 0;
    int64_t size = 0, modified = 0, changed = 0;  // times in nanoseconds

    static FileStamp of(const struct stat& st);
    bool operator==(const FileStamp& o) const;
};

// Parsed property lists by resolved path, each kept until its file changes, so a table read
// at every use costs one stat instead of a read and a parse. Thread-safe.
class PropertyListCache {
public:
    // The value parsed from the file as it was when it had this stamp; null when there is none.
    std::shared_ptr<const Value> find(const std::string& path, const FileStamp& stamp) const;
    void store(const std::string& path, const FileStamp& stamp, std::shared_ptr<const Value> value);
    void forget(const std::string& path);
    void clear();

private:
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const Value> value;
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
