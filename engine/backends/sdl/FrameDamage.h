#pragma once

#include <cstddef>
#include <vector>

#include "engine/backends/sdl/DrawCommand.h"

namespace engine {

// Where two recorded frames differ. The draws of both frames are lined up in order (equal
// draws matched, the rest left over); every pixel a left-over draw may change is damaged. A
// pixel outside the damage is touched by the same draws, in the same order, in both frames, so
// drawing only the damaged boxes again from the new frame's draws gives the new frame exactly.
class FrameDamage {
public:
    // Boxes are merged while that does not add much area; at most MaxBoxes remain.
    static constexpr size_t MaxBoxes = 16;

    // The damaged boxes inside `surface`; none when the frames draw the same.
    static std::vector<PixelBox> between(const std::vector<DrawCommand>& before,
                                         const std::vector<DrawCommand>& after, const PixelBox& surface);
    // Adds a box to a set: it takes in every box whose union with it adds no more than a small
    // margin of area; beyond `limit` boxes, the pair whose union grows least becomes one.
    static void add(std::vector<PixelBox>& boxes, PixelBox box, size_t limit);
};

}  // namespace engine
