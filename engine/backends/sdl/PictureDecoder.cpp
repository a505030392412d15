/*
 * Turns a picture file into an SdlPicture by loading it with SDL_image and converting it to one
 * fixed pixel format. The decoder runs that same function as a job on its threads and hands the
 * caller a shared future at once.
 */
#include "engine/backends/sdl/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <mutex>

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
    // The pitch goes along because SDL may pad rows beyond width times 4 bytes.
    auto picture = std::make_shared<const SdlPicture>(
        CpuImage::fromRgba(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch));
    SDL_FreeSurface(rgba);
    return picture;
}

PictureDecoder::Result PictureDecoder::decode(const std::string& path) {
    // SDL_image sets itself up on first use; done here, before any thread races to it.
    static std::once_flag imageSetUp;
    std::call_once(imageSetUp, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
    // A std::promise cannot be copied; sharing it lets the job be copied. If the job is destroyed
    // unrun, get() throws broken_promise.
    auto promise = std::make_shared<std::promise<Decoded>>();
    Result result = promise->get_future().share();
    threads_.post([promise, path] {
        Decoded d;
        d.picture = decodePictureFile(path, d.error);
        // Set on failure as well, with a null picture and the error text, so a waiting get()
        // returns.
        promise->set_value(std::move(d));
    });
    return result;
}

}  // namespace engine
