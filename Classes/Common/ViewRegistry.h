#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"
#include "engine/layout/PictureLoaders.h"

namespace common {

// What a view class derives from, as its layout's root must be.
enum class ViewRoot { Layer, ModalLayer, Sprite };
// How the class's factories read its layout: a scene factory passes the new scene as owner.
enum class ViewFactory { Scene, Layer };

// One entry of a view class's member table.
struct ViewMember {
    std::string name;
    std::string kind;  // view::MemberBinding::kind: the engine class the node must be
    // The class's own binding on an instance of the class: false when it would keep the member
    // empty (a node of another kind). Exact where the kind name is coarser than the member's type.
    std::function<bool(engine::Node* view, engine::Node* node)> bind;
};

// Everything the content checker needs to know about one view class, taken from the class's own
// static tables so that the two never drift apart.
struct ViewInfo {
    std::string className;
    ViewRoot root = ViewRoot::Layer;
    ViewFactory factory = ViewFactory::Layer;
    std::vector<ViewMember> members;
    std::vector<std::string> controlSelectors;
    std::vector<std::string> menuSelectors;
    // Timelines the class's code runs or waits for by name.
    std::vector<std::string> timelines;
    // A timeline the layout itself must auto-play (nothing in the code starts it).
    std::string autoPlay;
    // The class opens dialogs with ModalLayer::show(), which needs a child with tag 88.
    bool needsDialogContainer = false;

    // Registers the class's loader under its name, as its factories do.
    std::function<void(engine::LoaderRegistry&)> registerLoader;
    // True when the node is an instance of the class.
    std::function<bool(const engine::Node*)> isView;

    // "layouts/<class>.json"
    std::string layoutFile() const { return "layouts/" + className + ".json"; }
    const ViewMember* findMember(const std::string& name) const;
    const char* rootName() const;
};

// Every view class of the game.
class ViewRegistry {
public:
    static const std::vector<ViewInfo>& all();
    // Null for a name no view class has.
    static const ViewInfo* find(const std::string& className);

    // The entry of a class from its tables; `Loader` is the class's ViewLoader.
    template <typename View, typename Loader>
    static ViewInfo describe(const char* className, ViewFactory factory,
                             std::vector<std::string> timelines = {}, std::string autoPlay = {}) {
        ViewInfo info;
        info.className = className;
        if constexpr (std::is_base_of_v<engine::SpriteLoader, Loader>)
            info.root = ViewRoot::Sprite;
        else if constexpr (std::is_base_of_v<ModalLayer, View>)
            info.root = ViewRoot::ModalLayer;
        else
            info.root = ViewRoot::Layer;
        info.factory = factory;
        for (const auto& m : View::members()) {
            auto bind = m.bind;
            info.members.push_back({m.name, m.kind, [bind](engine::Node* v, engine::Node* node) {
                                        auto* view = dynamic_cast<View*>(v);
                                        return view && bind(*view, node);
                                    }});
        }
        for (const auto& s : View::controlSelectors()) info.controlSelectors.push_back(s.name);
        for (const auto& s : View::menuSelectors()) info.menuSelectors.push_back(s.name);
        info.timelines = std::move(timelines);
        info.autoPlay = std::move(autoPlay);
        std::string name = className;
        info.registerLoader = [name](engine::LoaderRegistry& library) {
            library.addLoader(name, Loader::loader().get());
        };
        info.isView = [](const engine::Node* node) { return dynamic_cast<const View*>(node) != nullptr; };
        return info;
    }
};

}  // namespace common
