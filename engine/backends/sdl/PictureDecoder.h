#pragma once

#include <future>
#include <memory>
#include <string>

#include "engine/backends/sdl/SdlPicture.h"
#include "engine/base/WorkerThreads.h"

namespace engine {

// A picture file decoded into the software renderer's form: null with a sentence in `error`.
// Safe on any thread.
std::shared_ptr<const SdlPicture> decodePictureFile(const std::string& path, std::string& error);

// Decodes picture files ahead on two threads of its own, so the frame that first draws a
// picture need not wait for its decoding (the renderer's prefetch). Threads start with the
// first request; pictures still queued when the decoder goes are dropped.
class PictureDecoder {
public:
    struct Decoded {
        std::shared_ptr<const SdlPicture> picture;
        std::string error;
    };
    using Result = std::shared_future<Decoded>;

    PictureDecoder() = default;
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // The picture as it will be; get() waits for it.
    Result decode(const std::string& path);

private:
    WorkerThreads threads_{2};
};

}  // namespace engine
