#include "engine/backends/sdl/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

std::shared_ptr<const SdlPicture> decodePictureFile(const std::string& path, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = std::string("cannot load ") + path + ": " + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("cannot convert ") + path + ": " + SDL_GetError();
        return nullptr;
    }
    auto picture = std::make_shared<const SdlPicture>(
        CpuImage::fromRgba(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch));
    SDL_FreeSurface(rgba);
    return picture;
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
}

PictureDecoder::Result PictureDecoder::decode(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (workers_.empty()) {
        // SDL_image sets itself up on first use; done here, before any thread races to it.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        for (int i = 0; i < 2; ++i) workers_.emplace_back([this] { work(); });
    }
    Job job{path, {}};
    Result result = job.promise.get_future().share();
    jobs_.push_back(std::move(job));
    wake_.notify_one();
    return result;
}

void PictureDecoder::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Decoded d;
        d.picture = decodePictureFile(job.path, d.error);
        job.promise.set_value(std::move(d));
    }
}

}  // namespace engine
