#pragma once

#include <string>

namespace engine {

class Texture;

// Where the GL renderer gets the pixels of file textures: the desktop decodes the file itself,
// the browser hands over a picture its own decoder has made ready.
class GlPictureSource {
public:
    enum class Result {
        Uploaded,  // the picture is in the texture bound to GL_TEXTURE_2D, premultiplied RGBA
        Pending,   // not ready yet (still arriving or being decoded); ask again next frame
        Failed,    // cannot be had (logged once by the source)
    };

    virtual ~GlPictureSource() = default;
    // Puts the picture of a file texture into the GL texture bound to GL_TEXTURE_2D.
    virtual Result upload(const Texture& texture) = 0;
};

}  // namespace engine
