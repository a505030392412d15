#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA8 rows, top-down, as a PNG file with SDL_image; false (logged) when it cannot.
bool writePngFile(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
