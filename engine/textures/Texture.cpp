/*
 * Makes textures from image files or from raw RGBA pixels, and lets generated ones be changed
 * later. For a file only the header is parsed: width and height are stored with the path and no
 * pixels are decoded here. The header readers distinguish input that is cut short from input that
 * is wrong, and createFromFile reads more of the file only in the first case. Each successful
 * update raises version_, which marks the pixels as changed.
 */
#include "engine/textures/Texture.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include <sys/stat.h>

namespace engine {

namespace {

// Larger pictures cannot be uploaded by any backend we target; refusing them early also keeps a
// damaged header from asking for gigabytes.
constexpr int kMaxSide = 16384;

// Truncated means that more bytes could still give an answer; Invalid means that they could not.
enum class HeaderResult { Ok, Truncated, Invalid };

uint32_t be32(const unsigned char* p) {
    // Each byte is widened before the shift, because a promoted signed int would overflow for a
    // top byte of 0x80 or more.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t be16(const unsigned char* p) {
    return (uint32_t(p[0]) << 8) | uint32_t(p[1]);
}

HeaderResult checkSides(uint32_t w, uint32_t h, int& width, int& height, std::string& error) {
    if (w == 0 || h == 0) {
        error = "image header gives a size of zero";
        return HeaderResult::Invalid;
    }
    // The sides are compared while still unsigned, so a huge value is caught before the cast to
    // int could turn it negative.
    if (w > kMaxSide || h > kMaxSide) {
        error = "image is larger than " + std::to_string(kMaxSide) + " pixels on a side";
        return HeaderResult::Invalid;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return HeaderResult::Ok;
}

HeaderResult pngSize(const unsigned char* p, size_t n, int& width, int& height, std::string& error) {
    // Signature, then the IHDR chunk: length, type, width, height.
    if (n < 24) {
        error = "PNG header is cut short";
        return HeaderResult::Truncated;
    }
    // The signature takes 8 bytes and the chunk length 4, which puts the type at 12, the width at
    // 16 and the height at 20, 24 bytes in all.
    if (std::memcmp(p + 12, "IHDR", 4) != 0) {
        error = "PNG does not start with an IHDR chunk";
        return HeaderResult::Invalid;
    }
    return checkSides(be32(p + 16), be32(p + 20), width, height, error);
}

bool isStartOfFrame(unsigned char m) {
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Hops from segment to segment until a frame header gives the size. Every break means that the
// bytes ran out and leads to the Truncated result at the end.
HeaderResult jpegSize(const unsigned char* p, size_t n, int& width, int& height, std::string& error) {
    size_t i = 2;
    while (i < n) {
        if (p[i] != 0xFF) {
            error = "JPEG segment does not start with a marker";
            return HeaderResult::Invalid;
        }
        while (i < n && p[i] == 0xFF) ++i;  // markers may be padded with fill bytes
        if (i >= n) break;
        unsigned char marker = p[i++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length field
        if (marker == 0xD9 || marker == 0xDA) {
            error = "JPEG has no frame header before its image data";
            return HeaderResult::Invalid;
        }
        if (i + 2 > n) break;
        uint32_t length = be16(p + i);
        // The length counts its own two bytes, so 2 is an empty segment and anything less is
        // impossible.
        if (length < 2) {
            error = "JPEG segment has a bad length";
            return HeaderResult::Invalid;
        }
        if (isStartOfFrame(marker)) {
            // Seven bytes cover the length (2), precision (1), height (2) and width (2). Height
            // comes first, so it is read at i + 3 and width at i + 5.
            if (length < 7) {
                error = "JPEG frame header is too short";
                return HeaderResult::Invalid;
            }
            if (i + 7 > n) break;
            // Length, sample precision, height, width.
            return checkSides(be16(p + i + 5), be16(p + i + 3), width, height, error);
        }
        // i stands on the length field, which is included in the length: from i = 4, a length of
        // 16 leads to the next marker at 20.
        i += length;
    }
    error = "JPEG header is cut short";
    return HeaderResult::Truncated;
}

HeaderResult imageSize(const std::string& bytes, int& width, int& height, std::string& error) {
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 8 && std::memcmp(p, kPng, 8) == 0) return pngSize(p, n, width, height, error);
    if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return jpegSize(p, n, width, height, error);
    error = "not a PNG or JPEG image";
    // Fewer than 8 bytes may be the start of a PNG signature, so that is not yet a final no.
    return n < 8 ? HeaderResult::Truncated : HeaderResult::Invalid;
}

// Reads at most `limit` bytes; `whole` tells whether that was the entire file.
bool readPrefix(const std::string& path, size_t limit, std::string& out, bool& whole) {
    struct stat st;
    // Folders and other special files are refused before the stream is opened.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // The stream was opened at its end, so the position is the file size.
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0);
    size_t n = std::min(limit, static_cast<size_t>(size));
    out.resize(n);
    in.read(out.data(), static_cast<std::streamsize>(n));
    // Cut to what was really read, in case the file gave less than its size promised.
    out.resize(static_cast<size_t>(in.gcount()));
    whole = static_cast<std::streamoff>(out.size()) >= size;
    return !in.bad();
}

}  // namespace

bool readImageSize(const std::string& bytes, int& width, int& height, std::string& error) {
    return imageSize(bytes, width, height, error) == HeaderResult::Ok;
}

RefPtr<Texture> Texture::createFromFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return RefPtr<Texture>();
    };
    if (path.empty()) return fail("no file name given");
    // The size is near the start of a PNG; a JPEG may carry large metadata before its frame
    // header, so only then is more of the file read.
    std::string bytes;
    bool whole = false;
    if (!readPrefix(path, 64 * 1024, bytes, whole)) return fail("cannot be read (missing or not a file)");
    int w = 0, h = 0;
    std::string why;
    HeaderResult r = imageSize(bytes, w, h, why);
    // A second read is worthwhile only when the header was cut off by the 64 KiB limit, not by the
    // end of the file.
    if (r == HeaderResult::Truncated && !whole) {
        // Starts again from the first byte with a limit of 64 MiB, and the header is parsed
        // afresh.
        if (!readPrefix(path, size_t(64) << 20, bytes, whole)) return fail("cannot be read");
        r = imageSize(bytes, w, h, why);
    }
    if (r != HeaderResult::Ok) return fail(why);
    RefPtr<Texture> t(new Texture());
    t->path_ = path;
    t->width_ = w;
    t->height_ = h;
    return t;
}

RefPtr<Texture> Texture::createFromPixels(int w, int h, std::vector<uint8_t> rgba) {
    // The buffer must match exactly, four bytes per pixel: 2 x 3 pixels need 24 bytes. Any
    // mismatch gives a null texture.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || rgba.size() != size_t(w) * size_t(h) * 4)
        return {};
    RefPtr<Texture> t(new Texture());
    t->width_ = w;
    t->height_ = h;
    t->pixels_ = std::move(rgba);
    return t;
}

bool Texture::updatePixels(int w, int h, std::vector<uint8_t> rgba) {
    // Everything is checked before the first change, so a refused update leaves the old pixels and
    // version in place. The new size may differ from the old one.
    if (!isGenerated() || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        rgba.size() != size_t(w) * size_t(h) * 4)
        return false;
    width_ = w;
    height_ = h;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

bool Texture::updatePixels(int x, int y, int w, int h, const uint8_t* rgba) {
    // Written as width_ - x because x + w could overflow; x is already known not to be negative.
    if (!isGenerated() || !rgba || x < 0 || y < 0 || w <= 0 || h <= 0 || w > width_ - x || h > height_ - y)
        return false;
    for (int row = 0; row < h; ++row) {
        // The source rows are packed at w pixels each, while the target rows are width_ apart. In
        // a texture 100 wide, x = 5, y = 2 starts at byte (2 * 100 + 5) * 4 = 820.
        std::memcpy(&pixels_[(size_t(y + row) * size_t(width_) + size_t(x)) * 4],
                    rgba + size_t(row) * size_t(w) * 4, size_t(w) * 4);
    }
    ++version_;
    return true;
}

}  // namespace engine
