/*
 * Gathers the names of the files the game needs at start into one list, then keeps those the
 * search paths lack. The list grows in steps: the fixed tables, the layout of each registered
 * view, the files and atlases opened by code, and last the pages that each readable font names.
 * Only fonts are opened; the other names are just looked up.
 */
#include "Content/StartupCheck.h"

#include "Common/ViewRegistry.h"
#include "Content/CodeAssetRules.h"
#include "engine/platform/FileUtils.h"

namespace content {

const std::vector<std::string>& StartupCheck::tables() {
    static const std::vector<std::string> names = {
        "gameInfos/Sounds.plist",  "gameInfos/Menu.plist",      "gameInfos/Tutorial.plist",
        "gameInfos/Training.plist", "gameInfos/Item.plist",     "gameInfos/CommonDialog.plist",
        "gameInfos/HouseAd.plist", "gameInfos/Help.plist",      "gameInfos/Character.plist",
        "gameInfos/Talk.plist",    "gameInfos/Story1.plist",    "gameInfos/Story2.plist",
        "gameInfos/Story3.plist",  "gameInfos/Story4.plist",    "gameInfos/Story5.plist",
    };
    return names;
}

std::vector<std::string> StartupCheck::missingFiles() {
    auto& files = engine::FileUtils::getInstance();
    std::vector<std::string> wanted = tables();
    for (const auto& view : common::ViewRegistry::all()) wanted.push_back(view.layoutFile());
    for (const auto& name : CodeAssetRules::codeFiles()) wanted.push_back(name);
    for (const auto& group : CodeAssetRules::codeFrames()) wanted.push_back(group.atlas);
    for (const auto& name : CodeAssetRules::codeFiles()) {
        // The length test comes first: with under four characters, size() - 4 would wrap round and
        // compare would throw.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".fnt") != 0) continue;
        // An unreadable font adds no pages, but its own name is already wanted.
        if (auto text = files.readFile(name))
            for (const auto& page : CodeAssetRules::fontPages(name, *text)) wanted.push_back(page);
    }
    std::vector<std::string> missing;
    for (const auto& name : wanted)
        if (!files.isFileExist(name)) missing.push_back(name);
    return missing;
}

}  // namespace content
