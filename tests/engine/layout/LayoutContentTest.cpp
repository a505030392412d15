#include "engine/layout/LayoutContent.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

class LayoutContentTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(file); }
    std::vector<std::string> contentOf(const std::string& json) {
        std::ofstream(file) << json;
        auto names = engine::layoutContent(file);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string file = (std::filesystem::temp_directory_path() / ("layout-content-" + std::to_string(::getpid()) + ".json")).string();
};

TEST_F(LayoutContentTest, AtlasesPictureFilesAndBitmapFontsEachOnceButNoFrames) {
    auto names = contentOf(R"({
        "atlases": ["atlases/a.plist", "atlases/b.plist"],
        "root": {"class": "Node", "children": [
            {"class": "Sprite", "file": "bg/room.png"},
            {"class": "Sprite", "frame": "icon.png", "atlas": "atlases/c.plist"},
            {"class": "Sprite", "file": "bg/room.png"},
            {"class": "Label", "font": "fonts/main.fnt", "text": "x.png"},
            {"class": "Label", "font": "Helvetica"},
            {"class": "ControlButton", "titleFont": "fonts/main.fnt",
             "backgrounds": {"normal": "menu/btn.png", "highlighted": {"file": "menu/btn_on.jpg"}}},
            {"class": "Sprite", "file": "/etc/passwd.png"}
        ]}})");
    EXPECT_EQ(names, (std::vector<std::string>{"atlases/a.plist", "atlases/b.plist", "atlases/c.plist", "bg/room.png",
                                               "fonts/main.fnt", "menu/btn_on.jpg"}));
}

TEST_F(LayoutContentTest, AnUnreadableLayoutNamesNothing) {
    EXPECT_TRUE(contentOf("{\"root\": [").empty());
    EXPECT_TRUE(engine::layoutContent("layouts/nowhere.json").empty());
}

}  // namespace
