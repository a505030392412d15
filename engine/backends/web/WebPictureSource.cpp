/*
 * Gives the renderer a texture's picture according to the state the page reports for it: uploaded
 * when ready, pending while on its way, failed otherwise.
 */
#include "engine/backends/web/WebPictureSource.h"

#include "engine/base/Log.h"
#include "engine/textures/Texture.h"

namespace engine {

std::string WebPictureSource::contentPath(const std::string& path) const {
    // With the root "/content/", "/content/a/b.png" becomes "a/b.png"; a path outside the root is
    // passed on unchanged.
    return path.compare(0, root_.size(), root_) == 0 ? path.substr(root_.size()) : path;
}

GlPictureSource::Result WebPictureSource::upload(const Texture& texture) {
    const std::string path = contentPath(texture.getPath());
    switch (port_.state(path)) {
        case PicturePort::State::Ready:
            if (port_.uploadInto(path)) return Result::Uploaded;
            // A Ready picture that could not be uploaded counts as failed.
            break;
        case PicturePort::State::Failed:
            break;
        case PicturePort::State::Unknown:
            port_.request(path);
            return Result::Pending;
        case PicturePort::State::Loading:
            return Result::Pending;
    }
    // insert is true only for a new path, so asking again does not repeat the line.
    if (reported_.insert(path).second) log("pictures: %s could not be fetched or decoded", path.c_str());
    return Result::Failed;
}

}  // namespace engine
