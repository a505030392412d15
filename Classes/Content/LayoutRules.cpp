/*
 * Reads the layout file of each view with the engine's own reader and compares the result with
 * what the view registered: root class, members, selectors and timelines. For one view, checkView
 * clears the shared frame cache, reads the file, stores the result in the context and then runs
 * the steps of ViewCheck on it. Other rules look up nodes and selectors in those stored layouts,
 * so this check comes before them. A missing or unreadable file yields one problem and stores
 * nothing for that view.
 */
#include "Content/LayoutRules.h"

#include <map>
#include <regex>

#include "engine/layout/LayoutReader.h"
#include "engine/layout/LoaderRegistry.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIScrollView.h"

namespace content {

namespace {

// ModalLayer::show() adds a dialog to the screen view's child with this tag.
constexpr int DialogContainerTag = 88;

// Also true for classes derived from T, and false for null.
template <typename T>
bool is(const engine::Node* node) {
    return dynamic_cast<const T*>(node) != nullptr;
}

// Reader messages read "layout FILE: node PATH: what" or "layout FILE: what".
void splitReaderMessage(const std::string& text, const std::string& file, std::string& path,
                        std::string& message) {
    // "layout F: node root/2: is broken", with F as the file, becomes the path "root/2" and the
    // message "is broken". A message without a node keeps the whole-file path set below, and one
    // without the file prefix is taken as it is.
    std::string rest = text;
    const std::string prefix = "layout " + file + ": ";
    if (rest.compare(0, prefix.size(), prefix) == 0) rest = rest.substr(prefix.size());
    path = ContentReport::WholeFile;
    message = rest;
    if (rest.compare(0, 5, "node ") != 0) return;
    // A node path may end in a quoted hint that could hold ": " itself.
    size_t hint = rest.find(" (\"");
    // For a path such as root/2 ("a: b") the search for the colon starts at the closing quote, so
    // the colon inside the hint is passed over. If there is no hint, or it is not closed, the
    // search starts right after "node ", at position 5.
    size_t from = hint == std::string::npos ? 5 : rest.find("\"): ", hint);
    size_t colon = rest.find(": ", from == std::string::npos ? 5 : from);
    if (colon == std::string::npos) return;
    path = rest.substr(5, colon - 5);
    // Skips the colon and the blank after it.
    message = rest.substr(colon + 2);
}

// The reader's own line about a member or selector, which the binding checks say better.
bool isBindingWarning(const std::string& message) {
    // rfind with position 0 can match only at the start, so this is a starts-with test. It needs
    // the message after splitReaderMessage, as the file and node parts would stand in front
    // otherwise.
    return message.rfind("member \"", 0) == 0 || message.rfind("selector \"", 0) == 0;
}

// Walks the whole tree from the given node, itself included, and keeps every match, so nodes that
// share a name are all checked and not just the last one.
void collectMemberNodes(engine::Node* node, const std::string& name, std::vector<engine::Node*>& out) {
    if (node->getMemberName() == name) out.push_back(node);
    for (const auto& child : node->getChildren()) collectMemberNodes(child.get(), name, out);
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    for (const auto& n : names)
        if (n == name) return true;
    return false;
}

}  // namespace

// A kind not listed here, "Node" among them, accepts any node that is not null. A new kind
// therefore needs a line here before wrong nodes are noticed by name.
bool LayoutRules::nodeHasKind(const engine::Node* node, const std::string& kind) {
    if (kind == "Label") return is<engine::Label>(node);
    if (kind == "Sprite") return is<engine::Sprite>(node);
    if (kind == "ControlButton") return is<engine::ControlButton>(node);
    if (kind == "MenuItem") return is<engine::MenuItem>(node);
    if (kind == "Scale9Sprite") return is<engine::Scale9Sprite>(node);
    if (kind == "ScrollView") return is<engine::ScrollView>(node);
    if (kind == "UIScrollView") return is<engine::UIScrollView>(node);
    if (kind == "LayerColor") return is<engine::LayerColor>(node);
    if (kind == "Slider") return is<engine::Slider>(node);
    return node != nullptr;
}

std::string LayoutRules::kindPhrase(const std::string& kind) {
    if (kind == "Node") return "a node";
    if (kind == "MenuItem") return "a menu item (\"MenuItemImage\")";
    return "a " + quote(kind);
}

void LayoutRules::check(ContentContext& context, const std::vector<common::ViewInfo>& views) {
    for (const auto& view : views) checkView(context, view);
}

namespace {

// One view's layout as it was read, and where its problems go.
struct ViewCheck {
    // Holds references and a plain root pointer, so it must not outlive the reader and the root
    // that checkView keeps on its stack.
    ContentContext& context;
    const common::ViewInfo& view;
    const std::string file;
    const engine::LayoutReader& reader;
    engine::Node* root;
    // Decides how exactly members can be checked: the class's own binding needs a root of that
    // class, and without it only the kind's name is left to compare.
    bool rootIsView;

    void problem(const std::string& path, const std::string& message) const {
        context.report.add(file, path, message);
    }

    void checkRootClass() const {
        if (!rootIsView)
            problem("root", std::string("is a ") + root->getTypeName() + ", not a " + view.className + " (" +
                                view.rootName() + "): its \"class\" must be " + quote(view.className));
    }

    void checkDialogContainer() const {
        // The message below spells the tag out as 88, so it has to change together with the
        // constant.
        if (view.needsDialogContainer && !root->getChildByTag(DialogContainerTag))
            problem("root", "has no child with tag 88: " + view.className +
                                " opens dialogs with show(), which puts them there");
    }

    void checkMembers() const {
        const std::string& cls = view.className;
        // Groups the bindings by name to show duplicates. The pointers lead into the reader's own
        // list and are good only while that list stays unchanged.
        std::map<std::string, std::vector<const engine::LayoutBinding*>> members;
        for (const auto& b : reader.getBindings())
            if (b.kind == engine::LayoutBinding::Kind::Member) members[b.name].push_back(&b);

        for (const auto& m : view.members) {
            const std::string path = "member/" + m.name;
            auto found = members.find(m.name);
            if (found == members.end()) {
                problem(path, "missing: " + cls + " needs " + LayoutRules::kindPhrase(m.kind) +
                                  " with \"member\": " + quote(m.name));
                // No binding means no node to examine, and the tests below read the list that was
                // not found.
                continue;
            }
            if (found->second.size() > 1)
                problem(path,
                        "bound by " + std::to_string(found->second.size()) + " nodes; only the last is kept");
            // Looks at the last binding because that is the one kept when several nodes share the
            // name.
            if (found->second.back()->targetIsOwner)
                problem(path,
                        "targets the owner, which takes no members: " + cls + " takes them from the root");
            std::vector<engine::Node*> nodes;
            collectMemberNodes(root, m.name, nodes);
            for (engine::Node* node : nodes) checkMemberNode(m, node);
        }
        // The opposite direction: names the layout binds but the class does not know. front() is
        // valid because a list is created only when a binding is put into it.
        for (const auto& [name, bindings] : members)
            if (!view.findMember(name))
                problem("member/" + name, cls + " has no member of this name; nothing in the code reaches " +
                                              bindings.front()->nodePath);
    }

    void checkMemberNode(const common::ViewMember& m, engine::Node* node) const {
        // The class's own binding is exact (a member may want a kind the name does not tell).
        bool ok = rootIsView ? m.bind(root, node) : LayoutRules::nodeHasKind(node, m.kind);
        if (ok) return;
        // When the kind's name fits but the class's own binding refused the node, the message says
        // "another kind of node"; naming the kind would read like "is a Label; needs a Label".
        problem("member/" + m.name,
                std::string("is a ") + node->getTypeName() + "; " + view.className + " needs " +
                    (LayoutRules::nodeHasKind(node, m.kind) ? "another kind of node"
                                                            : LayoutRules::kindPhrase(m.kind)) +
                    " (the member stays empty)");
    }

    void checkSelectors() const {
        const std::string& cls = view.className;
        for (const auto& b : reader.getBindings()) {
            // Members have their own check, and a selector that was bound has found its target, so
            // only unresolved selectors go on.
            if (b.kind == engine::LayoutBinding::Kind::Member || b.bound) continue;
            const bool control = b.kind == engine::LayoutBinding::Kind::ControlSelector;
            // The class keeps separate lists for buttons and menu items. "own" is the list for
            // this sort of binding and "other" is the one where the name may have been registered
            // instead.
            const auto& own = control ? view.controlSelectors : view.menuSelectors;
            const auto& other = control ? view.menuSelectors : view.controlSelectors;
            // The order of the cases matters, as the first that fits is reported. A wrong target
            // explains the failure whatever the name is; next comes a name registered for the
            // other sort, then a root of the wrong class, and last a name the class does not know.
            std::string why;
            if (b.targetIsOwner)
                why =
                    "targets the owner, which resolves no selectors: " + cls + " resolves them from the root";
            else if (!contains(own, b.name) && contains(other, b.name))
                why = cls + " has it for " + (control ? "menu items" : "buttons") + ", not for " +
                      (control ? "buttons" : "menu items");
            else if (!rootIsView)
                why = "not resolved: the root is not a " + cls;
            else
                why = cls + " resolves no " + (control ? "button" : "menu item") + " selector of this name";
            problem("selector/" + b.name, why + "; " + b.nodePath + " does nothing");
        }
    }

    void checkTimelines() const {
        engine::AnimationManager* timelines = reader.getAnimationManager();
        // Without an animation manager the layout has no timelines at all, so each one the view
        // plays is reported as missing.
        for (const auto& t : view.timelines)
            if (!timelines || !timelines->hasTimeline(t))
                problem("timeline/" + t, "missing: " + view.className + " plays it");
        // Compared only when there is a manager; a view with an empty autoPlay makes no demand.
        if (!view.autoPlay.empty() && timelines && timelines->getAutoPlayTimeline() != view.autoPlay)
            problem("autoPlay", "must be " + quote(view.autoPlay) + ": " + view.className +
                                    " waits for it and nothing else starts it");
    }

    // What else the reader warned of, with the atlases that hold a frame this layout lacks.
    void reportReaderWarnings() const {
        for (const auto& warning : reader.getWarnings()) {
            std::string path, message;
            splitReaderMessage(warning, file, path, message);
            // Must follow the split, since the test looks at the start of the bare message.
            if (isBindingWarning(message)) continue;
            static const std::regex frameMessage("no picture frame named \"([^\"]+)\"");
            std::smatch match;
            // The match points into message, so the frame name is copied out with str() before the
            // text is extended.
            if (std::regex_search(message, match, frameMessage)) {
                std::vector<std::string> atlases = context.files.atlasesWithFrame(match[1].str());
                if (!atlases.empty()) message += "; it is in " + listOf(atlases, "and");
            }
            problem(path, message);
        }
    }
};

}  // namespace

void LayoutRules::checkView(ContentContext& context, const common::ViewInfo& view) {
    const std::string file = view.layoutFile();
    // Tested before reading, so the report can name the class that needs the file instead of
    // passing on the reader's error.
    if (!context.files.exists(file)) {
        context.report.add(file, ContentReport::WholeFile, "missing: " + view.className + " reads it");
        return;
    }

    // Frames must come from the atlases this layout loads, not from whatever was read before.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    auto library = engine::LoaderRegistry::createWithBuiltIns();
    // The view's loader has to be in the library before the file is read, or the reader could not
    // create the view's own class as root.
    view.registerLoader(*library);
    engine::LayoutReader reader(library);
    engine::RefPtr<engine::Scene> owner;
    // Only views made as scenes get an owner; for the others it stays null.
    if (view.factory == common::ViewFactory::Scene) owner = engine::Scene::create();
    engine::RefPtr<engine::Node> root = reader.readFile(file, owner.get(), engine::Size(640, 1136));
    // A failed read leaves its reason in getLastError(), which has the same form as a warning and
    // is split the same way.
    if (!root) {
        std::string path, message;
        splitReaderMessage(reader.getLastError(), file, path, message);
        context.report.add(file, path, message);
        return;
    }
    // Stored before the checks run, so the layout is there for other rules even if problems are
    // found in it. The RefPtr in it keeps the nodes alive after this method returns. Reading the
    // same class again replaces the entry.
    context.layouts[view.className] = ReadLayout{root, reader.getAnimationManager(), reader.getBindings()};

    const ViewCheck check{context, view, file, reader, root.get(), view.isView(root.get())};
    // The report keeps problems in the order they are found, so this order is the one the author
    // reads; the root class comes first because a wrong one causes many of the later lines.
    check.checkRootClass();
    check.checkMembers();
    check.checkSelectors();
    check.checkTimelines();
    check.checkDialogContainer();
    check.reportReaderWarnings();
}

}  // namespace content
