#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA8 rows, top-down, as a PNG file (8-bit RGBA, zlib-compressed). The file is
// replaced atomically, so a reader never sees half a picture. Safe on any thread; logs
// nothing: false with a sentence in `error`.
bool writePngFile(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
                  std::string& error);
// The same on the main thread: false with one log line naming the file.
bool writePngFileOrLog(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
