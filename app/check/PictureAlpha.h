#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace app {

// The alpha of a texture's pixels, for telling the opaque parts of a picture from its
// transparent ones. Generated textures are read in memory; picture files are decoded once
// (SDL_image) and kept. A file that cannot be decoded counts as opaque everywhere.
class PictureAlpha {
public:
    // 0..255; 0 outside the texture.
    uint8_t at(const engine::Texture& texture, int x, int y);

private:
    struct Plane {
        int width = 0, height = 0;
        std::vector<uint8_t> alpha;  // rows top-down; empty means opaque everywhere
    };
    const Plane& planeFor(const std::string& path);

    std::map<std::string, Plane> files_;
};

}  // namespace app
