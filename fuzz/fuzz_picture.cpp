// The picture header reader (PNG and JPEG sizes, read before any decoding) on arbitrary bytes:
// it must never read past the data, and give either a size a backend can upload or a reason.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/textures/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so a read past the end is a heap overflow ASan reports.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes.shrink_to_fit();
    int width = -1, height = -1;
    std::string error;
    bool ok = engine::readImageSize(bytes, width, height, error);
    if (ok && (width < 1 || height < 1 || width > 16384 || height > 16384)) {
        std::fprintf(stderr, "accepted a size of %d x %d\n", width, height);
        std::abort();
    }
    if (!ok && error.empty()) {
        std::fprintf(stderr, "a refusal must say why\n");
        std::abort();
    }
    return 0;
}
