/*
 * Checks the assets that the code names by literal: single files, the pages of the bitmap font,
 * and frames taken from atlases. check() walks two static lists and reports what it can't find
 * through the shared context. An atlas that exists but can't be used is reported by ContentFiles
 * instead. A literal name is covered here only while it stands in one of the two lists, so the
 * lists must follow the game code.
 */
#include "Content/CodeAssetRules.h"

#include <sstream>

#include "engine/platform/FileUtils.h"

namespace content {

namespace {
const char* const MainFont = "fonts/main.fnt";
}

const std::vector<CodeAssetRules::CodeFrames>& CodeAssetRules::codeFrames() {
    static const std::vector<CodeFrames> frames = {
        {"atlases/common.plist",
         {"status_heartgauge.png", "plus_heart.png", "minus_heart.png", "help_icon.png", "cancel_icon.png"},
         "the header's heart gauge, hearts and help button"},
        {"atlases/tutorial.plist",
         {"arrow.png"},
         "the tutorial arrows of the job screen and the date dialog"},
        {"atlases/setting.plist", {"on_button.png", "off_button.png"}, "the settings' sound switches"},
        {"atlases/Shop/shop.plist",
         {"coinget_button.png", "use_button.png", "use_button_off.png", "coin_button.png", "money_button.png",
          "present_button.png", "present_button_off.png"},
         "the item rows' buttons and the shop's coin button"},
        {"atlases/CharacterRoom/character_room.plist",
         {"page_on.png", "still_icon_on.png", "still_icon_off.png"},
         "the profile's page dots and ending buttons"},
        {"atlases/Training/training_room.plist",
         {"gauge.png", "get_money.png", "baito04_koukoku.png", "torumi_douga.png"},
         "the job screen's experience bar, money popup and ad prompt"},
        {"atlases/Talk/talk.plist", {"datedating_back.png"}, "the chat's day separators and icons"},
        // The frames of these two are named by tables and checked there.
        {"atlases/Menu/menu.plist", {}, "the menu's unlocked buttons"},
        {"atlases/houseAd.plist", {}, "the house ads and their visitors"},
    };
    return frames;
}

const std::vector<std::string>& CodeAssetRules::codeFiles() {
    static const std::vector<std::string> files = {"splash.png", "twitter_image.jpg", "spacer.png", MainFont};
    return files;
}

// Keeps the quoted file value of each page line and puts the font's folder before it. For
// "fonts/main.fnt" the line page id=0 file="main.png" gives "fonts/main.png". A font name without
// a slash gives an empty folder, because npos + 1 wraps to 0. Page lines without a complete quoted
// name are skipped.
std::vector<std::string> CodeAssetRules::fontPages(const std::string& fnt, const std::string& text) {
    std::vector<std::string> pages;
    std::string folder = fnt.substr(0, fnt.rfind('/') + 1);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Searching back from position 0 makes this a prefix test, and the blank keeps longer
        // words such as "pages" out.
        if (line.rfind("page ", 0) != 0) continue;
        size_t file = line.find("file=\"");
        if (file == std::string::npos) continue;
        // 6 is the length of file=" so start falls on the first letter of the name.
        size_t start = file + 6, end = line.find('"', start);
        if (end != std::string::npos) pages.push_back(folder + line.substr(start, end - start));
    }
    return pages;
}

void CodeAssetRules::check(ContentContext& context) {
    for (const auto& f : codeFiles())
        if (!context.files.exists(f))
            context.report.add(f, ContentReport::WholeFile, "missing: the game opens it by name");
    // A missing font was already reported by the loop above, so there is no else branch.
    if (auto text = engine::FileUtils::getInstance().readFile(MainFont)) {
        std::vector<std::string> pages = fontPages(MainFont, *text);
        if (pages.empty())
            context.report.add(MainFont, ContentReport::WholeFile, "names no page: no letter can be drawn");
        for (const auto& page : pages)
            if (!context.files.exists(page))
                context.report.add(MainFont, "page", "its page " + quote(page) + " is missing");
    }
    for (const auto& group : codeFrames()) {
        // Asked before atlasFrames(), which returns null for a missing atlas without reporting it.
        if (!context.files.exists(group.atlas)) {
            context.report.add(group.atlas, ContentReport::WholeFile,
                               "missing: the game loads it for " + group.user);
            continue;
        }
        // Null here means the atlas exists but is unusable, which atlasFrames() has reported under
        // the atlas's name. A group with no frames still gets this far, so its atlas is checked
        // too.
        const std::set<std::string>* frames = context.files.atlasFrames(group.atlas);
        if (!frames) continue;
        for (const auto& frame : group.frames)
            if (!frames->count(frame))
                context.report.add(group.atlas, "frames/" + frame,
                                   "missing: the game takes it for " + group.user);
    }
}

}  // namespace content
