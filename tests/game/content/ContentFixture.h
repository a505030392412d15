#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Content/ContentChecker.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/textures/SpriteFrameCache.h"
#include "tests/game/support/GameFixture.h"

namespace contenttest {

// The shipped content with an overlay folder searched first: a test writes the one file it
// breaks into the overlay and looks for the problem the checker reports about it.
class ContentTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        overlay = dataDir + "overlay/";
        std::filesystem::create_directories(overlay);
        engine::FileUtils::getInstance().setSearchPaths(
            {overlay, CLUBROOM_RESOURCES, CLUBROOM_GENERATED_RESOURCES});
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        GameTest::TearDown();
    }

    void writeFile(const std::string& name, const std::string& text) {
        auto path = std::filesystem::path(overlay) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        // Written behind the engine's back: its remembered lookups must not hide the file.
        engine::FileUtils::getInstance().purgeCachedEntries();
    }
    void removeOverlay(const std::string& name) {
        std::filesystem::remove(std::filesystem::path(overlay) / name);
        engine::FileUtils::getInstance().purgeCachedEntries();
    }

    // A shipped table, parsed.
    static engine::Value shipped(const std::string& name) {
        for (const std::string folder : {CLUBROOM_RESOURCES, CLUBROOM_GENERATED_RESOURCES}) {
            std::ifstream in(folder + "/" + name, std::ios::binary);
            if (!in) continue;
            std::string text((std::istreambuf_iterator<char>(in)), {});
            auto parsed = engine::plist::parse(text, name);
            EXPECT_TRUE(parsed.ok()) << parsed.error;
            return parsed.value;
        }
        ADD_FAILURE() << name << " is not shipped";
        return {};
    }
    // Writes the shipped table, changed by `edit`, into the overlay.
    void editTable(const std::string& name, const std::function<void(engine::Value&)>& edit) {
        engine::Value v = shipped(name);
        edit(v);
        writeFile(name, engine::plist::write(v));
    }

    static std::vector<std::string> check() {
        std::vector<std::string> out;
        content::ContentReport report = content::ContentChecker::run();
        for (const auto& p : report.problems()) out.push_back(p.line());
        return out;
    }
    // Lines that begin with "FILE: PATH: " and hold the message fragment.
    static bool reported(const std::vector<std::string>& lines, const std::string& where,
                         const std::string& what) {
        for (const auto& l : lines)
            if (l.rfind(where + ": ", 0) == 0 && l.find(what) != std::string::npos) return true;
        return false;
    }
    static std::string joined(const std::vector<std::string>& lines) {
        std::string s;
        for (const auto& l : lines) s += "  " + l + "\n";
        return s;
    }

    std::string overlay;
};

// Shorthands for editing parsed tables.
inline engine::ValueMap& at(engine::Value& v, const std::string& key) {
    return v.asValueMap()[key].asValueMap();
}
inline engine::ValueMap& at(engine::ValueMap& m, const std::string& key) {
    return m[key].asValueMap();
}

}  // namespace contenttest
