/*
 * Builds a whole PNG in memory and writes it out in one call. The rows are filtered, compressed as
 * one zlib stream and wrapped in the three chunks IHDR, IDAT and IEND, in that order. Failures
 * come back as text, which the logging variant turns into a log line.
 */
#include "engine/backends/sdl/PngFile.h"

#include <zlib.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

void put32(std::string& out, uint32_t v) {
    // PNG numbers are big-endian: 258 becomes the bytes 0, 0, 1, 2.
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    out.append(b, 4);
}

// Length, type, data, and the CRC of type and data.
void chunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, without type or CRC, so IEND writes 0.
    put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.append(type, 4);
    out += data;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
    put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool writePngFile(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
                  std::string& error) {
    // Widening before multiplying keeps the product from overflowing int. Bytes beyond the last
    // row are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        error = "no picture to write";
        return false;
    }
    // Each row is preceded by its filter: 1 (each byte less the one a pixel before), which
    // compresses flat areas and gradients well at little cost.
    const size_t stride = static_cast<size_t>(width) * 4;
    // One extra byte per row holds the filter: 2 by 3 pixels take 3 * (8 + 1) = 27 bytes.
    std::string raw(static_cast<size_t>(height) * (stride + 1), '\0');
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba.data() + static_cast<size_t>(y) * stride;
        auto* out = reinterpret_cast<uint8_t*>(&raw[static_cast<size_t>(y) * (stride + 1)]);
        out[0] = 1;
        // The first pixel has no left neighbour, so it is stored as it is.
        std::memcpy(out + 1, row, 4);
        // Differences wrap modulo 256: 10 after 250 is stored as 16, and a reader gets 250 + 16 =
        // 266, which wraps back to 10.
        for (size_t i = 4; i < stride; ++i) out[1 + i] = static_cast<uint8_t>(row[i] - row[i - 4]);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 6) != Z_OK) {
        error = "cannot compress the picture";
        return false;
    }
    // compress2 has replaced the worst-case size with the real one; the unused tail must not reach
    // the IDAT chunk.
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // The explicit length matters: without it the string would end at the first zero byte.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, filters, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return FileUtils::getInstance().writeStringToFile(png, path, &error);
}

bool writePngFileOrLog(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    std::string error;
    if (writePngFile(path, rgba, width, height, error)) return true;
    log("png: %s", error.c_str());
    return false;
}

}  // namespace engine
