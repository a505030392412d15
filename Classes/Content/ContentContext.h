#pragma once

#include <map>
#include <set>
#include <string>

#include "Content/ContentFiles.h"
#include "Content/ContentReport.h"
#include "engine/base/Ref.h"
#include "engine/layout/AnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Node.h"

namespace content {

// A layout as the checker read it, kept for the rules that look into it (the menu's buttons,
// the story's timelines and answer buttons, the help topics).
struct ReadLayout {
    engine::RefPtr<engine::Node> root;
    engine::RefPtr<engine::AnimationManager> timelines;
    std::vector<engine::LayoutBinding> bindings;

    // The selector the layout gives the node bound to this member; empty when none.
    std::string selectorOfMember(const std::string& memberName) const;
};

// What the rules share while one check runs: where problems go, the content folders, the sound
// names of "gameInfos/Sounds.plist" and the layouts already read.
class ContentContext {
public:
    static constexpr const char* SoundsTable = "gameInfos/Sounds.plist";

    ContentContext(ContentReport& report, ContentFiles& files) : report(report), files(files) {}

    ContentReport& report;
    ContentFiles& files;

    // Filled by SoundRules; until then every name is unknown.
    std::set<std::string> bgmNames;
    std::set<std::string> seNames;
    bool soundsRead = false;

    // Report at FILE: PATH when Sounds.plist lists no such music / effect (a name it lacks
    // plays nothing).
    void checkBgm(const std::string& file, const std::string& path, const std::string& name);
    void checkSe(const std::string& file, const std::string& path, const std::string& name);

    std::map<std::string, ReadLayout> layouts;  // by view class
    // Null when the class's layout could not be read.
    const ReadLayout* layout(const std::string& className) const;
};

// The first node of the tree (the root included) that a layout bound to this member name.
engine::Node* findMember(engine::Node* root, const std::string& memberName);

}  // namespace content
