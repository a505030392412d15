#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/WorkerThreads.h"

namespace engine {

// Writes captured frames to files on a thread of its own, so encoding never holds up a frame.
// The encoder comes from the host (the desktop's PNG writer); without one nothing is written
// here and the director lets the renderer save the frame itself. When a file is complete (or
// could not be written) its completion is posted to the main-thread queue and runs in the next
// frame; the completions refer to the writer, which must outlive the queue's tasks (the
// director's lives as long as the process).
class CaptureWriter {
public:
    using Done = std::function<void(bool succeeded, const std::string& path)>;
    // Writes RGBA8 rows, top-down, to `path`; on any thread, logging nothing: false with a
    // sentence in `error`.
    using Encode = std::function<bool(const std::string& path, const std::vector<uint8_t>& rgba, int width,
                                      int height, std::string& error)>;

    CaptureWriter() = default;
    // Waits for the picture being written; queued ones are dropped.
    ~CaptureWriter() = default;
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    // Main thread; pictures already queued keep the encoder they were queued with.
    void setEncoder(Encode encode) { encode_ = std::move(encode); }
    bool canWrite() const { return static_cast<bool>(encode_); }
    // Queues RGBA8 rows, top-down, to be written to `path`.
    void write(std::string path, std::vector<uint8_t> rgba, int width, int height, Done done);
    // Blocks until every queued picture is written and its completion posted.
    void finish() { thread_.waitIdle(); }
    // Completions not yet run are dropped when they come (a reset director starts clean).
    void forgetCompletions();

private:
    Encode encode_;  // main thread only
    unsigned generation_ = 0;  // main thread only
    WorkerThreads thread_{1};  // last: it goes first, finishing the picture being written
};

}  // namespace engine
