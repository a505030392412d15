#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// Persistent typed values by string key, one SQLite file in WAL mode. Every set is committed
// before it returns, so a process killed at any moment loses at most the write in progress.
//
// Values keep the type they were written with; reading another type converts where the text or
// number allows it (an int read as bool is "non-zero", "12" read as int is 12, an int read as a
// string is its decimal text, a bool is stored as 0/1) and gives the default otherwise.
// Used while closed, reads give their defaults and writes are dropped, with one log line.
// Safe to call from several threads, though the game only uses it from the main thread.
class KeyValueStore {
public:
    // Tests and tools may own a store of their own; the game uses the process-wide one.
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The process-wide store.
    static KeyValueStore& getInstance();

    // Opens or creates the store at path (closing any store open before). A file that is not a
    // readable store is moved aside as "<path>.damaged" (or ".damaged.N") and a fresh store is
    // started. Returns false with one log line when the store cannot be opened at all, e.g. a
    // missing folder or another process holding it.
    bool open(const std::string& path);
    // On, every commit is also synced to the disk (SQLite's synchronous=FULL), so not even a
    // power cut loses one; the store opens with it off: a killed process loses nothing, a power
    // cut at most the last commits (bench_store measures both). False while closed.
    bool setPowerSafe(bool on);
    // Why the last open failed ("" after one that succeeded): SQLite's reason, or InUse.
    std::string getOpenError() const;
    static constexpr const char* InUse = "the store is in use by another process";
    void close();
    bool isOpen() const;
    // The path given to the last successful open, empty while closed.
    std::string getPath() const;

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    // Told after every committed write (the web build copies the save to the browser's storage
    // then); it runs with the store locked, so it must not use the store. Null removes it.
    void setCommitListener(std::function<void()> listener);

    // Runs `writes` (sets, deletes, and reads, which see the sets before them) as one
    // transaction: a process killed before the call returns leaves none of them in the store,
    // one killed after leaves all of them. Calls inside `writes` join the outer transaction. Other
    // threads writing meanwhile join it too; the game writes from the main thread only.
    void commitTogether(const std::function<void()>& writes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
