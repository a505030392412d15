#pragma once

namespace engine {

// The page's copy of the save folder to IndexedDB: a sync writes every file changed since the
// last one in one IndexedDB transaction, and reports when it is done.
class SyncPort {
public:
    virtual ~SyncPort() = default;
    virtual void startSync() = 0;
};

// When the save folder in the page's memory is copied to IndexedDB: after every committed write
// of the store and every replaced file, and when the page is hidden or closed. One sync runs at
// a time; changes made while one runs are copied by the next, started as soon as it ends. A tab
// killed before a sync has finished loses the changes that sync was to copy (and no more: each
// sync is one transaction, so IndexedDB holds the save as it was at the end of a write).
class SaveSync {
public:
    explicit SaveSync(SyncPort& port) : port_(port) {}

    // Something in the save folder changed.
    void changed();
    // The page is being hidden or closed: what has not been copied is started now.
    void pageHidden();
    // From the page: the sync started last has ended. A failed one is tried once more at once
    // (a file changed under it); after a second failure, with the next change.
    void syncFinished(bool ok);

    // Nothing waits to be copied and no sync runs.
    bool isSettled() const { return !running_ && !dirty_; }
    unsigned completedSyncs() const { return completed_; }
    unsigned failedSyncs() const { return failed_; }

private:
    void start();

    SyncPort& port_;
    bool running_ = false;
    bool dirty_ = false;  // changed since the running sync began (or since the last one ended)
    unsigned completed_ = 0, failed_ = 0;
    bool retried_ = false;  // the copy that failed last was already a second try
};

}  // namespace engine
