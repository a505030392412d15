#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/backends/sdl/SoftwareCompositor.h"

namespace engine {

struct SdlPicture;

// Pictures drawn scaled, filtered in advance. A picture that stays at one place and size (a
// sprite at a fixed scale, or every picture of a window smaller than the design) is filtered
// once, on the second frame that draws it there, and copied from then on; the copy holds exactly
// the pixels the filtered draw would give. Copies not drawn for a while are dropped, and all of
// them stay under a memory budget.
class ScaledPictures {
public:
    // At most this much memory in copies.
    static constexpr size_t BudgetBytes = size_t(24) << 20;
    // A copy not drawn for this many frames is dropped.
    static constexpr unsigned KeptFrames = 180;

    // A frame draws the picture at this placement (called for every scaled draw of a frame,
    // whether it is painted or not).
    void sighted(const std::shared_ptr<const SdlPicture>& picture, const SoftwareCompositor::Placement& at);
    // The copy for this placement, made now when the placement was also drawn in an earlier
    // frame; null when it is new this frame (draw it filtered this time).
    const CpuImage* find(const std::shared_ptr<const SdlPicture>& picture, const SoftwareCompositor::Placement& at);
    // Called once a frame: forgets what was not drawn for a while.
    void endFrame();
    void clear();
    size_t bytes() const { return bytes_; }

private:
    struct Key {
        const SdlPicture* picture;
        int sx, sy, sw, sh;
        float x0, y0, x1, y1;
        bool flipX, flipY;
        bool operator==(const Key& o) const;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        std::shared_ptr<const SdlPicture> picture;  // held, so its address names it alone
        std::unique_ptr<CpuImage> copy;
        unsigned firstFrame = 0, lastFrame = 0;  // sighted
    };
    static Key keyOf(const SdlPicture* picture, const SoftwareCompositor::Placement& at);
    // Drops the copy drawn longest ago (none drawn this frame); false when there is none.
    bool dropOldest();

    std::unordered_map<Key, Entry, KeyHash> entries_;
    size_t bytes_ = 0;
    unsigned frame_ = 0;
};

}  // namespace engine
