/*
 * Decides whether two recorded draws are equal, first by the fields common to all kinds, then by
 * those the kind uses. Pictures compare by address, not by content.
 */
#include "engine/backends/sdl/DrawCommand.h"

#include <cstring>

namespace engine {

bool DrawCommand::sameAs(const DrawCommand& o) const {
    if (kind != o.kind || picture != o.picture || !(clip == o.clip) || color.r != o.color.r ||
        color.g != o.color.g || color.b != o.color.b || color.a != o.color.a)
        return false;
    switch (kind) {
        case Kind::Picture:
            return sx == o.sx && sy == o.sy && sw == o.sw && sh == o.sh && x0 == o.x0 && y0 == o.y0 &&
                   x1 == o.x1 && y1 == o.y1 && flipX == o.flipX && flipY == o.flipY;
        case Kind::Solid:
            return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
        case Kind::TurnedPicture:
            // Bytes are compared, so 0.0 and -0.0 count as different; that costs a redraw, never a
            // missed change.
            return std::memcmp(corners, o.corners, sizeof corners) == 0 && std::memcmp(uv, o.uv, sizeof uv) == 0;
        case Kind::TurnedSolid:
            return std::memcmp(corners, o.corners, sizeof corners) == 0;
    }
    return false;
}

}  // namespace engine
