#include "engine/backends/web/SaveSync.h"

#include "engine/base/Log.h"

namespace engine {

void SaveSync::start() {
    running_ = true;
    dirty_ = false;
    port_.startSync();
}

void SaveSync::changed() {
    if (running_) {
        dirty_ = true;
        return;
    }
    start();
}

void SaveSync::pageHidden() {
    if (!running_ && dirty_) start();
}

void SaveSync::syncFinished(bool ok) {
    if (!running_) return;
    running_ = false;
    if (ok) {
        ++completed_;
        retried_ = false;
        if (dirty_) start();
        return;
    }
    ++failed_;
    dirty_ = true;
    if (!retried_) {
        retried_ = true;
        start();
        return;
    }
    // Kept for the next change or the next hiding of the page; the data is still in memory.
    retried_ = false;
    log("save: copying the save to the browser's storage failed twice; it is tried again with the next change");
}

}  // namespace engine
