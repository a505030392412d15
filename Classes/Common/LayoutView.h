#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/BackKeyHandler.h"
#include "engine/layout/AnimationManager.h"
#include "engine/layout/LayoutOwner.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/LoaderRegistry.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIScrollView.h"

// The layout-bound view pattern, written once. A view class derives from
// LayoutView<ItsClass, ItsBase> and declares only its tables:
//
//   static const view::MemberTable<CoinDialog>& members();
//   static const view::ControlSelectorTable<CoinDialog>& controlSelectors();
//   static const view::MenuSelectorTable<CoinDialog>& menuSelectors();
//
// built with view::member("labelText", &CoinDialog::labelText) and
// view::selector("onNo", &CoinDialog::onNo). Binding, kind checks and the assertion log line
// live here.
namespace view {

// The kind a member's node must have, as the layout names it.
template <typename T>
constexpr const char* memberKindName() {
    if constexpr (std::is_same_v<T, engine::Label>) return "Label";
    else if constexpr (std::is_same_v<T, engine::Sprite>) return "Sprite";
    else if constexpr (std::is_same_v<T, engine::ControlButton>) return "ControlButton";
    else if constexpr (std::is_same_v<T, engine::MenuItem>) return "MenuItem";
    else if constexpr (std::is_same_v<T, engine::Scale9Sprite>) return "Scale9Sprite";
    else if constexpr (std::is_same_v<T, engine::ScrollView>) return "ScrollView";
    else if constexpr (std::is_same_v<T, engine::UIScrollView>) return "UIScrollView";
    else if constexpr (std::is_same_v<T, engine::LayerColor>) return "LayerColor";
    else if constexpr (std::is_same_v<T, engine::Slider>) return "Slider";
    else return "Node";
}

template <typename View>
struct MemberBinding {
    const char* name;
    const char* kind;  // for the content checker: the node kind the member needs
    // Stores the node in the member; false when the node has another kind (the member is then empty).
    std::function<bool(View&, engine::Node*)> bind;
};
template <typename View>
using MemberTable = std::vector<MemberBinding<View>>;

template <typename View>
struct ControlSelector {
    const char* name;
    void (View::*handler)(engine::Ref* sender, engine::ControlEvent event);
};
template <typename View>
using ControlSelectorTable = std::vector<ControlSelector<View>>;

template <typename View>
struct MenuSelector {
    const char* name;
    void (View::*handler)(engine::Ref* sender);
};
template <typename View>
using MenuSelectorTable = std::vector<MenuSelector<View>>;

// Where a member binding was written: file, function and line of the table entry. Taken with the
// compiler builtins that GCC and clang both have as default arguments (libc++ 13, which the web
// build uses, has no <source_location>, nor can clang 14 use libstdc++'s).
struct SourcePlace {
    const char* file;
    const char* function;
    int line;
};

// The assertion line of a member bound to a node of the wrong kind.
inline void logWrongKind(const SourcePlace& where) {
    const char* file = std::strrchr(where.file, '/');
    engine::log("%s function:%s line:%d", file ? file + 1 : where.file, where.function, where.line);
}

// A member of kind T (engine::Label, engine::Sprite, engine::ControlButton, engine::MenuItem,
// engine::Scale9Sprite, a scroll view, or engine::Node for any node).
template <typename View, typename T>
MemberBinding<View> member(const char* name, engine::RefPtr<T> View::*field, const char* file = __builtin_FILE(),
                           const char* function = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    const SourcePlace where{file, function, line};
    return {name, memberKindName<T>(), [field, where](View& view, engine::Node* node) {
                T* typed = dynamic_cast<T*>(node);
                if (!typed) {
                    logWrongKind(where);
                    view.*field = nullptr;
                    return false;
                }
                // Assigning the strong pointer releases the node held before and keeps the new one.
                if ((view.*field).get() != typed) view.*field = typed;
                return true;
            }};
}

template <typename View>
ControlSelector<View> selector(const char* name, void (View::*handler)(engine::Ref*, engine::ControlEvent)) {
    return {name, handler};
}

template <typename View>
MenuSelector<View> selector(const char* name, void (View::*handler)(engine::Ref*)) {
    return {name, handler};
}

}  // namespace view

// The base of every view: the reader's member assigner, selector resolver and node-loaded
// listener, and (for the views that keep one) the delegate of the layout's animation manager.
template <typename View, typename Base>
class LayoutView : public Base,
                   public engine::MemberAssigner,
                   public engine::SelectorResolver,
                   public engine::NodeLoadedListener,
                   public engine::AnimationManagerDelegate {
public:
    // Every member starts empty and every data member at its default (the view's initialisers);
    // the view class declares `friend LayoutView;` so this can reach its protected constructor.
    static engine::RefPtr<View> create() { return engine::RefPtr<View>(new View()); }

    // Empty tables for views without members or selectors; a view declares its own to replace them.
    static const view::MemberTable<View>& members() {
        static const view::MemberTable<View> none;
        return none;
    }
    static const view::ControlSelectorTable<View>& controlSelectors() {
        static const view::ControlSelectorTable<View> none;
        return none;
    }
    static const view::MenuSelectorTable<View>& menuSelectors() {
        static const view::MenuSelectorTable<View> none;
        return none;
    }

    bool onAssignMember(engine::Ref* target, const char* name, engine::Node* node) override {
        if (target != static_cast<engine::Ref*>(this)) return false;
        for (const auto& m : View::members())
            if (std::strcmp(m.name, name) == 0) {
                m.bind(self(), node);
                return true;
            }
        return false;
    }

    engine::ControlHandler onResolveControlSelector(engine::Ref* target, const char* name) override {
        if (target != static_cast<engine::Ref*>(this)) return {};
        for (const auto& s : View::controlSelectors())
            if (std::strcmp(s.name, name) == 0) {
                // The button is part of this view's tree and dies with it.
                View* v = &self();
                auto handler = s.handler;
                return [v, handler](engine::Ref* sender, engine::ControlEvent e) { (v->*handler)(sender, e); };
            }
        return {};
    }

    engine::MenuHandler onResolveMenuItemSelector(engine::Ref* target, const char* name) override {
        if (target != static_cast<engine::Ref*>(this)) return {};
        for (const auto& s : View::menuSelectors())
            if (std::strcmp(s.name, name) == 0) {
                View* v = &self();
                auto handler = s.handler;
                return [v, handler](engine::Ref* sender) { (v->*handler)(sender); };
            }
        return {};
    }

    void onNodeLoaded(engine::Node*, engine::NodeLoader*) override {}

    // Keeps the layout's animation manager and becomes its delegate.
    void setAnimationManager(engine::AnimationManager* manager) {
        if (animationManager_.get() == manager) return;
        animationManager_ = manager;
        if (manager) manager->setDelegate(this);
    }
    engine::AnimationManager* getAnimationManager() const { return animationManager_.get(); }
    void onTimelineFinished(const char* name) override { (void)name; }

protected:
    using Base::Base;
    View& self() { return static_cast<View&>(*this); }
    engine::RefPtr<engine::AnimationManager> animationManager_;
};

// The loader of a view class: the loader of its root's kind, creating the view's create().
template <typename View, typename KindLoader>
class ViewLoader : public KindLoader {
public:
    static engine::RefPtr<ViewLoader> loader() { return engine::RefPtr<ViewLoader>(new ViewLoader()); }
    engine::RefPtr<engine::Node> createNode(engine::Node*, engine::LayoutReader&) override { return View::create(); }

protected:
    ViewLoader() = default;
};

namespace view {

// What a factory does with the reader's animation manager.
enum class Animations { Keep, Drop };

// Reads "layouts/<className>.json" with a fresh loader library in which the class is registered,
// with `owner` as the layout's owner. Null (with a log line) when the file does not give a View.
template <typename View, typename Loader>
engine::RefPtr<View> readView(const char* className, engine::Ref* owner, Animations animations) {
    auto library = engine::LoaderRegistry::createWithBuiltIns();
    library->addLoader(className, Loader::loader());
    engine::LayoutReader reader(library);
    std::string file = std::string("layouts/") + className + ".json";
    engine::RefPtr<engine::Node> root =
        reader.readFile(file, owner, engine::Director::getInstance().getWinSize());
    engine::RefPtr<View> v(dynamic_cast<View*>(root.get()));
    if (!v) {
        engine::log("%s: the layout did not give a %s", file.c_str(), className);
        return nullptr;
    }
    if (animations == Animations::Keep) v->setAnimationManager(reader.getAnimationManager());
    return v;
}

// Scene factory: a new scene whose only child is the view (tag 1 unless told otherwise).
template <typename View, typename Loader>
engine::RefPtr<engine::Scene> makeScene(const char* className, const std::function<void(View&)>& setup,
                                        bool tagOne = true) {
    auto scene = engine::Scene::create();
    engine::RefPtr<View> v = readView<View, Loader>(className, scene.get(), Animations::Keep);
    if (!v) return scene;
    if (setup) setup(*v);
    if (tagOne) v->setTag(1);
    scene->addChild(v);
    return scene;
}

// Layer factory: the view, not attached to anything.
template <typename View, typename Loader>
engine::RefPtr<View> makeLayer(const char* className, const std::function<void(View&)>& setup,
                               Animations animations = Animations::Drop) {
    engine::RefPtr<View> v = readView<View, Loader>(className, nullptr, animations);
    if (v && setup) setup(*v);
    return v;
}

}  // namespace view
