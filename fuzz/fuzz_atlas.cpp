// The atlas reader (a property list of named frames, its texture beside it) on arbitrary bytes:
// it must never crash, load nothing from outside the atlas's folder, and keep only frames that lie
// inside their texture.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

namespace {

using namespace engine;

// A PNG signature and IHDR chunk: all the reader looks at.
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
    return b + std::string("\x08\x06\0\0\0", 5);
}

void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of its own with the textures an atlas may name: the one of its own name, another
// beside it and one in a folder below; nothing above it may ever be read.
std::string makeFolder() {
    char pattern[] = "/tmp/clubroom-fuzz-atlas-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (!dir) std::abort();
    // Gone once the run ends (a seed replay in the test suite included); a crash leaves it to look at.
    static const std::string made = dir;
    std::atexit([] { std::filesystem::remove_all(made); });
    std::string folder = std::string(dir) + "/atlas";
    FileUtils::getInstance().createDirectory(folder + "/sub");
    put(folder + "/a.png", pngHeader(128, 64));
    put(folder + "/tex.png", pngHeader(7, 300));
    put(folder + "/sub/deep.png", pngHeader(1, 1));
    put(std::string(dir) + "/outside.png", pngHeader(100, 100));
    FileUtils::getInstance().setSearchPaths({folder});
    setLogSink([](const std::string&) {});
    return folder;
}

[[noreturn]] void failWith(const char* what, const std::string& name) {
    std::fprintf(stderr, "%s: frame \"%s\"\n", what, name.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = makeFolder();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    put(folder + "/a.plist", bytes);
    auto& cache = SpriteFrameCache::getInstance();
    bool loaded = cache.addSpriteFramesWithFile("a.plist");

    plist::ParseResult parsed = plist::parse(bytes, "a.plist");
    const Value& frames = parsed.ok() && parsed.value.getType() == Value::Type::Map
                              ? valueAt(parsed.value.asValueMap(), "frames")
                              : Value::Null;
    if (!loaded && cache.getSpriteFrameCount() != 0) failWith("a refused atlas left frames", "");
    if (loaded && frames.getType() == Value::Type::Map) {
        for (const auto& [name, v] : frames.asValueMap()) {
            (void)v;
            SpriteFrame* frame = cache.findSpriteFrame(name);
            if (!frame) continue;
            const Texture* texture = frame->getTexture();
            if (!texture || texture->getPath().rfind(folder + "/", 0) != 0)
                failWith("took its texture from outside the atlas's folder", name);
            const Rect& r = frame->getRect();
            float w = frame->isRotated() ? r.size.height : r.size.width;
            float h = frame->isRotated() ? r.size.width : r.size.height;
            if (!(r.origin.x >= 0 && r.origin.y >= 0 && w >= 0 && h >= 0 &&
                  r.origin.x + w <= static_cast<float>(texture->getPixelsWide()) &&
                  r.origin.y + h <= static_cast<float>(texture->getPixelsHigh())))
                failWith("kept a frame outside its texture", name);
        }
    }
    cache.removeSpriteFramesFromFile("a.plist");
    if (cache.getSpriteFrameCount() != 0) failWith("frames outlived their atlas", "");
    return 0;
}
