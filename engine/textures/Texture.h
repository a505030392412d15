#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// A picture the renderer can draw from. Two kinds:
//  - file textures know their path and pixel size (read from the PNG or JPEG header, no decoding);
//    a backend loads the pixels itself from getPath();
//  - generated textures (glyph atlases, test pictures) own RGBA8 pixels in memory.
class Texture : public Ref {
public:
    // The texture for an image file, or null with `error` naming the file and what is wrong
    // (missing, unreadable, not a PNG or JPEG, damaged header).
    static RefPtr<Texture> createFromFile(const std::string& path, std::string* error = nullptr);
    // A generated texture; rgba holds w * h * 4 bytes, rows top-down. Null when the sizes disagree.
    static RefPtr<Texture> createFromPixels(int w, int h, std::vector<uint8_t> rgba);

    // The resolved file path; empty for generated textures.
    const std::string& getPath() const { return path_; }
    bool isGenerated() const { return path_.empty(); }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Artwork is authored at design resolution, so one pixel is one design unit.
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }

    // RGBA8 rows top-down for generated textures; null for file textures.
    const std::vector<uint8_t>* getPixels() const { return path_.empty() ? &pixels_ : nullptr; }
    // Changes whenever generated pixels change, so a backend knows to upload them again.
    unsigned getVersion() const { return version_; }

    // Replaces all pixels of a generated texture (the size may change). False, and nothing
    // changes, for a file texture or when the sizes disagree.
    bool updatePixels(int w, int h, std::vector<uint8_t> rgba);
    // Copies a w x h block of RGBA8 rows into the generated texture at (x, y), top-left origin.
    // False, and nothing changes, when the block does not fit.
    bool updatePixels(int x, int y, int w, int h, const uint8_t* rgba);

private:
    Texture() = default;

    std::string path_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    unsigned version_ = 1;
};

// Reads the pixel size from the header of PNG or JPEG bytes. False with a reason in `error`
// when the data is neither or the header is cut short.
bool readImageSize(const std::string& bytes, int& width, int& height, std::string& error);

}  // namespace engine
