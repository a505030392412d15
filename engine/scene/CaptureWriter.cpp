/*
 * Encodes frames on a worker thread, then posts the result to the main thread, which logs a
 * failure and calls the completion.
 */
#include "engine/scene/CaptureWriter.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {

void CaptureWriter::write(std::string path, std::vector<uint8_t> rgba, int width, int height, Done done) {
    // Encoder and generation are copied here so that the worker never reads those members.
    thread_.post([this, path = std::move(path), rgba = std::move(rgba), width, height, done = std::move(done),
                  encode = encode_, generation = generation_] {
        std::string error;
        bool ok = encode(path, rgba, width, height, error);
        // The log and the completion belong to the main thread.
        MainThreadQueue::getInstance().post([this, ok, error, path, done, generation] {
            if (generation != generation_) return;
            if (!ok) log("capture: %s", error.c_str());
            if (done) done(ok, path);
        });
    });
}

// Tasks from earlier writes carry the older number and return early, without logging.
void CaptureWriter::forgetCompletions() { ++generation_; }

}  // namespace engine
