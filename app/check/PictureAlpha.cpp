/*
 * Looks up the alpha of one pixel, in the texture's own memory when it has its pixels there and
 * otherwise in the plane kept for its file.
 */
#include "app/check/PictureAlpha.h"

#include "engine/textures/Texture.h"

namespace app {

uint8_t PictureAlpha::at(const engine::Texture& texture, int x, int y) {
    if (x < 0 || y < 0 || x >= texture.getPixelsWide() || y >= texture.getPixelsHigh()) return 0;
    if (const std::vector<uint8_t>* rgba = texture.getPixels()) {
        // Four bytes per pixel with alpha last: at width 100, pixel (2, 1) is at (100 + 2) * 4 + 3
        // = 411.
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(texture.getPixelsWide()) + static_cast<size_t>(x)) * 4 + 3;
        return i < rgba->size() ? (*rgba)[i] : 0;
    }
    const Plane& plane = planeFor(texture.getPath());
    if (plane.alpha.empty() || x >= plane.width || y >= plane.height) return 255;
    return plane.alpha[static_cast<size_t>(y) * static_cast<size_t>(plane.width) + static_cast<size_t>(x)];
}

}  // namespace app
