#pragma once

#include "engine/backends/gl/GlPictureSource.h"

namespace engine {

// The desktop's pictures for the GL renderer: the file decoded with SDL_image, premultiplied
// and uploaded at once.
class SdlPictureSource : public GlPictureSource {
public:
    Result upload(const Texture& texture) override;
};

}  // namespace engine
