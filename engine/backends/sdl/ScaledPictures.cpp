/*
 * Caches pictures already scaled for a given placement, so a still sprite need not be scaled again
 * each frame. sighted notes that a placement is in use, find returns its copy or makes one once
 * the placement has lasted beyond its first frame, and endFrame drops idle entries and advances
 * the frame number. bytes_ tracks the size of all copies held and must change with each copy made
 * or erased.
 */
#include "engine/backends/sdl/ScaledPictures.h"

#include <cstring>
#include <functional>

#include "engine/backends/sdl/SdlPicture.h"

namespace engine {

namespace {
// A placement no frame draws any more (a sprite that moved on) is forgotten at once.
constexpr unsigned KeptSightingFrames = 1;

size_t bytesOf(const CpuImage& image) { return image.pixels.size() * sizeof(uint32_t); }
}  // namespace

bool ScaledPictures::Key::operator==(const Key& o) const {
    return picture == o.picture && sx == o.sx && sy == o.sy && sw == o.sw && sh == o.sh && x0 == o.x0 &&
           y0 == o.y0 && x1 == o.x1 && y1 == o.y1 && flipX == o.flipX && flipY == o.flipY;
}

size_t ScaledPictures::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.picture);
    auto mix = [&h](uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    // The inner cast to uint32_t stops a negative value from sign-extending over the other half.
    mix((uint64_t(uint32_t(k.sx)) << 32) | uint32_t(k.sy));
    mix((uint64_t(uint32_t(k.sw)) << 32) | uint32_t(k.sh));
    mix((uint64_t(bits(k.x0)) << 32) | bits(k.y0));
    mix((uint64_t(bits(k.x1)) << 32) | bits(k.y1));
    mix((k.flipX ? 1u : 0u) | (k.flipY ? 2u : 0u));
    return h;
}

ScaledPictures::Key ScaledPictures::keyOf(const SdlPicture* picture, const SoftwareCompositor::Placement& at) {
    return Key{picture, at.sx, at.sy, at.sw, at.sh, at.x0, at.y0, at.x1, at.y1, at.flipX, at.flipY};
}

void ScaledPictures::sighted(const std::shared_ptr<const SdlPicture>& picture,
                             const SoftwareCompositor::Placement& at) {
    // An existing entry is left as it is, so firstFrame keeps the first sighting and only
    // lastFrame moves on.
    auto [it, added] = entries_.try_emplace(keyOf(picture.get(), at));
    Entry& e = it->second;
    if (added) {
        // Holding the picture keeps its address, which is part of the key, from being reused by
        // another one.
        e.picture = picture;
        e.firstFrame = frame_;
    }
    e.lastFrame = frame_;
}

const CpuImage* ScaledPictures::find(const std::shared_ptr<const SdlPicture>& picture,
                                     const SoftwareCompositor::Placement& at) {
    auto it = entries_.find(keyOf(picture.get(), at));
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    if (e.copy) return e.copy.get();
    if (e.firstFrame == frame_) return nullptr;  // new this frame: it may be moving
    // Four bytes per pixel of the visible part: 200 by 100 pixels need 80000 bytes.
    const size_t need = static_cast<size_t>(at.right - at.left) * static_cast<size_t>(at.bottom - at.top) * 4;
    if (need > BudgetBytes / 4) return nullptr;  // a huge copy would push out many small ones
    // This entry has no copy yet, so dropOldest cannot pick it and e stays valid. The loop also
    // ends when only copies sighted this frame remain; the new copy is then made all the same.
    while (bytes_ + need > BudgetBytes && dropOldest()) {
    }
    e.copy = std::make_unique<CpuImage>(SoftwareCompositor::scaledCopy(picture->image, at));
    bytes_ += bytesOf(*e.copy);
    return e.copy.get();
}

bool ScaledPictures::dropOldest() {
    auto oldest = entries_.end();
    // Copies sighted this frame are passed over, since the frame may still be drawing from a
    // pointer that find returned.
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.copy && it->second.lastFrame != frame_ &&
            (oldest == entries_.end() || it->second.lastFrame < oldest->second.lastFrame))
            oldest = it;
    if (oldest == entries_.end()) return false;
    bytes_ -= bytesOf(*oldest->second.copy);
    entries_.erase(oldest);
    return true;
}

void ScaledPictures::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const Entry& e = it->second;
        unsigned idle = frame_ - e.lastFrame;
        // A placement without a copy, last sighted in frame 5, survives the end of frame 6 (idle
        // 1) and goes at the end of frame 7 (idle 2).
        if (idle > (e.copy ? KeptFrames : KeptSightingFrames)) {
            if (e.copy) bytes_ -= bytesOf(*e.copy);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

void ScaledPictures::clear() {
    // This frees the copies, so pointers from find end here; the frame number runs on.
    entries_.clear();
    bytes_ = 0;
}

}  // namespace engine
