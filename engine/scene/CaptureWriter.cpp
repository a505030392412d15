#include "engine/scene/CaptureWriter.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {

CaptureWriter::~CaptureWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void CaptureWriter::write(std::string path, std::vector<uint8_t> rgba, int width, int height, Done done) {
    std::lock_guard lock(mutex_);
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    jobs_.push_back(Job{std::move(path), std::move(rgba), width, height, std::move(done), encode_, generation_});
    wake_.notify_one();
}

void CaptureWriter::finish() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void CaptureWriter::forgetCompletions() { ++generation_; }

void CaptureWriter::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
        }
        std::string error;
        bool ok = job.encode(job.path, job.rgba, job.width, job.height, error);
        // The log and the completion belong to the main thread.
        MainThreadQueue::getInstance().post(
            [this, ok, error, path = job.path, done = std::move(job.done), generation = job.generation] {
                if (generation != generation_) return;
                if (!ok) log("capture: %s", error.c_str());
                if (done) done(ok, path);
            });
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

}  // namespace engine
