#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/FontCache.h"
#include "engine/textures/FontMetrics.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/support/EngineFixture.h"

namespace texturetest {

// A clean director, the test data folder as the only search path, empty caches, captured log
// lines and a scratch folder; the singletons' settings are restored afterwards.
class TexturesTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedSearchPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({CLUBROOM_TEST_DATA});
        engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
        clearCaches();
    }

    void TearDown() override {
        EngineTest::TearDown();
        clearCaches();
        engine::FontMetrics::setFallbackFontFile("");
        engine::setLogSink(nullptr);
        engine::FileUtils::getInstance().setSearchPaths(savedSearchPaths_);
        if (!scratch_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(scratch_, ec);
        }
    }

    static void clearCaches() {
        engine::TextureCache::getInstance().setRemovalListener(nullptr);
        engine::FontCache::getInstance().clear();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
    }

    static std::string data(const std::string& rel) { return std::string(CLUBROOM_TEST_DATA) + "/" + rel; }

    // A fresh folder for files a test writes; removed after the test.
    const std::string& scratch() {
        if (scratch_.empty()) {
            char tmpl[] = "/tmp/clubroom-textures-XXXXXX";
            if (::mkdtemp(tmpl)) scratch_ = tmpl;
        }
        return scratch_;
    }

    std::string put(const std::string& rel, const std::string& content) {
        std::string path = scratch() + "/" + rel;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    void copyData(const std::string& rel, const std::string& to) {
        std::string path = scratch() + "/" + to;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(data(rel), path, std::filesystem::copy_options::overwrite_existing);
    }

    size_t countLogs(const std::string& part) const {
        size_t n = 0;
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }

    std::vector<std::string> logs;

private:
    std::vector<std::string> savedSearchPaths_;
    std::string scratch_;
};

// The bytes of a PNG that carries only its signature and IHDR chunk: enough for the header reader.
inline std::string pngHeader(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&s](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    be32(13);
    s += "IHDR";
    be32(w);
    be32(h);
    s += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // CRC: not checked by a header reader
    return s;
}

}  // namespace texturetest
