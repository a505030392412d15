// PictureAlpha in the page: the program holds no picture's pixels (the browser decodes them
// straight into WebGL textures; the page's files hold only each picture's header), so a picture
// file counts as opaque everywhere, as one that cannot be decoded does on the desktop.
// Generated textures are read in memory as there.
#include "app/check/PictureAlpha.h"

#include "engine/textures/Texture.h"

namespace app {

uint8_t PictureAlpha::at(const engine::Texture& texture, int x, int y) {
    if (x < 0 || y < 0 || x >= texture.getPixelsWide() || y >= texture.getPixelsHigh()) return 0;
    if (const std::vector<uint8_t>* rgba = texture.getPixels()) {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(texture.getPixelsWide()) + static_cast<size_t>(x)) * 4 + 3;
        return i < rgba->size() ? (*rgba)[i] : 0;
    }
    return 255;
}

const PictureAlpha::Plane& PictureAlpha::planeFor(const std::string& path) {
    return files_[path];
}

}  // namespace app
