/*
 * Keeps parsed values by path and hands one back only while the caller's stamp equals the one
 * stored with it. A stale entry stays until it is stored over, forgotten or cleared. The lock
 * covers every access to the map.
 */
#include "engine/platform/PropertyListCache.h"

namespace engine {

FileStamp FileStamp::of(const struct stat& st) {
    FileStamp s;
    s.device = static_cast<uint64_t>(st.st_dev);
    s.inode = static_cast<uint64_t>(st.st_ino);
    s.size = static_cast<int64_t>(st.st_size);
    s.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

bool FileStamp::operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified == o.modified &&
           changed == o.changed;
}

std::shared_ptr<const Value> PropertyListCache::find(const std::string& path, const FileStamp& stamp) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(path);
    if (it == entries_.end() || !(it->second.stamp == stamp)) return nullptr;
    // The copied pointer shares ownership, so the value outlives the lock and a later replacement
    // or removal of its entry.
    return it->second.value;
}

void PropertyListCache::store(const std::string& path, const FileStamp& stamp, std::shared_ptr<const Value> value) {
    std::lock_guard lock(mutex_);
    entries_[path] = Entry{stamp, std::move(value)};
}

void PropertyListCache::forget(const std::string& path) {
    std::lock_guard lock(mutex_);
    entries_.erase(path);
}

void PropertyListCache::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
