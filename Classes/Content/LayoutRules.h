#pragma once

#include <string>
#include <vector>

#include "Common/ViewRegistry.h"
#include "Content/ContentContext.h"

namespace content {

// The layout of each view class, read as its factories read it: the file exists and parses,
// its root is of the class, every member of the class's table is bound to a node of the
// member's kind, it names only selectors the class resolves, it has the timelines the class
// plays (and auto-plays the one the class waits for), and whatever else the reader warns of (a
// missing picture, font or atlas, an unknown key). Each layout is read with an empty frame
// cache, so it must load the atlases it uses itself.
class LayoutRules {
public:
    static void check(ContentContext& context, const std::vector<common::ViewInfo>& views);
    static void checkView(ContentContext& context, const common::ViewInfo& view);

    // Whether a node is of a member kind (view::MemberBinding::kind); "Node" takes any node.
    static bool nodeHasKind(const engine::Node* node, const std::string& kind);
    // How a problem names the kind: the layout class that makes such a node.
    static std::string kindPhrase(const std::string& kind);
};

}  // namespace content
