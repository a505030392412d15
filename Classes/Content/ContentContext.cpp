/*
 * Lookups over what earlier rules left in the shared context: sound names, layouts by view class,
 * and the nodes and bindings inside a layout.
 */
#include "Content/ContentContext.h"

namespace content {

// Silent until soundsRead is set; otherwise an unread sound table would yield a problem for every
// name.
void ContentContext::checkBgm(const std::string& file, const std::string& path, const std::string& name) {
    if (soundsRead && !bgmNames.count(name))
        report.add(file, path, "music " + quote(name) + " is not under \"bgm\" in " + SoundsTable);
}

void ContentContext::checkSe(const std::string& file, const std::string& path, const std::string& name) {
    if (soundsRead && !seNames.count(name))
        report.add(file, path, "sound effect " + quote(name) + " is not under \"se\" in " + SoundsTable);
}

// Joins two bindings through their node path: the member's binding gives the path, and a binding
// of another kind on that path gives the selector.
std::string ReadLayout::selectorOfMember(const std::string& memberName) const {
    for (const auto& m : bindings) {
        if (m.kind != engine::LayoutBinding::Kind::Member || m.name != memberName) continue;
        for (const auto& s : bindings)
            if (s.kind != engine::LayoutBinding::Kind::Member && s.nodePath == m.nodePath) return s.name;
    }
    return {};
}

const ReadLayout* ContentContext::layout(const std::string& className) const {
    auto it = layouts.find(className);
    return it == layouts.end() ? nullptr : &it->second;
}

// Depth first, a parent before its children, so the outermost match on a branch wins.
engine::Node* findMember(engine::Node* root, const std::string& memberName) {
    if (!root) return nullptr;
    if (root->getMemberName() == memberName) return root;
    for (const auto& child : root->getChildren())
        if (engine::Node* found = findMember(child.get(), memberName)) return found;
    return nullptr;
}

}  // namespace content
