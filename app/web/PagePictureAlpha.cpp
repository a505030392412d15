// PictureAlpha's picture files in the page: the program holds no picture's pixels (the browser
// decodes them straight into WebGL textures; the page's files hold only each picture's header),
// so a picture file counts as opaque everywhere, as one that cannot be decoded does on the desktop.
#include "app/check/PictureAlpha.h"

namespace app {

const PictureAlpha::Plane& PictureAlpha::planeFor(const std::string& path) {
    return files_[path];
}

}  // namespace app
