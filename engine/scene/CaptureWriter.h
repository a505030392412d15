#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    ~CaptureWriter();
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    // Main thread; pictures already queued keep the encoder they were queued with.
    void setEncoder(Encode encode) { encode_ = std::move(encode); }
    bool canWrite() const { return static_cast<bool>(encode_); }
    // Queues RGBA8 rows, top-down, to be written to `path`.
    void write(std::string path, std::vector<uint8_t> rgba, int width, int height, Done done);
    // Blocks until every queued picture is written and its completion posted.
    void finish();
    // Completions not yet run are dropped when they come (a reset director starts clean).
    void forgetCompletions();

private:
    struct Job {
        std::string path;
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        Done done;
        Encode encode;
        unsigned generation = 0;
    };
    void work();

    Encode encode_;  // main thread only
    std::thread worker_;  // started with the first picture
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false, stopping_ = false;
    unsigned generation_ = 0;  // main thread only
};

}  // namespace engine
