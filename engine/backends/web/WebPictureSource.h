#pragma once

#include <string>
#include <unordered_set>

#include "engine/backends/gl/GlPictureSource.h"

namespace engine {

// The page's pictures: fetched (as WebP where that is smaller) and decoded by the browser, off
// the main thread, ahead of use or when first asked for. Named by their content path.
class PicturePort {
public:
    enum class State { Unknown, Loading, Ready, Failed };
    virtual ~PicturePort() = default;
    virtual State state(const std::string& contentPath) = 0;
    // Fetches and decodes now, before the pictures merely fetched ahead.
    virtual void request(const std::string& contentPath) = 0;
    // Uploads a Ready picture into the texture bound to GL_TEXTURE_2D, premultiplied; the
    // decoded copy is let go. False when it could not.
    virtual bool uploadInto(const std::string& contentPath) = 0;
};

// GlPictureSource over the page's pictures: a picture that is not decoded yet is asked for and
// reported pending, so the renderer holds the frame until it has arrived.
class WebPictureSource : public GlPictureSource {
public:
    // `contentRoot` is the folder of the page's file system the content is in ("/content/").
    WebPictureSource(PicturePort& port, std::string contentRoot) : port_(port), root_(std::move(contentRoot)) {}

    Result upload(const Texture& texture) override;

private:
    std::string contentPath(const std::string& path) const;

    PicturePort& port_;
    std::string root_;
    std::unordered_set<std::string> reported_;  // failures logged once
};

}  // namespace engine
