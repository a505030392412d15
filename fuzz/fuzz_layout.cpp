// Layout reader on arbitrary bytes: it must never crash, and a tree it accepts must survive
// binding to an owner, a few frames on stage and every one of its timelines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/layout/LayoutOwner.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

// Takes every member and resolves every selector, so the binding paths run too.
class GreedyOwner : public Ref, public MemberAssigner, public SelectorResolver {
public:
    static RefPtr<GreedyOwner> create() { return RefPtr<GreedyOwner>(new GreedyOwner()); }
    bool onAssignMember(Ref*, const char*, Node* node) override { return node != nullptr; }
    ControlHandler onResolveControlSelector(Ref*, const char*) override {
        return [](Ref*, ControlEvent) {};
    }
    MenuHandler onResolveMenuItemSelector(Ref*, const char*) override {
        return [](Ref*) {};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RefPtr<LoaderRegistry> library = [] {
        setLogSink([](const std::string&) {});
        Director::getInstance().setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
        return LoaderRegistry::createWithBuiltIns();
    }();
    static RefPtr<GreedyOwner> owner = GreedyOwner::create();

    LayoutReader reader(library.get());
    RefPtr<Node> root = reader.readText(std::string_view(reinterpret_cast<const char*>(data), size),
                                        "fuzz.json", owner.get());
    if (!root) {
        if (reader.getLastError().empty()) std::abort();  // a failure must say why
        return 0;
    }
    AnimationManager* manager = reader.getAnimationManager();
    if (!manager) std::abort();

    Director& director = Director::getInstance();
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(root.get());
    director.runWithScene(scene.get());
    director.mainLoop(0.1f);
    for (const std::string& name : manager->getTimelineNames()) {
        manager->playTimelineWithTween(name, 0.05f);
        director.mainLoop(0.04f);
        director.mainLoop(10.0f);
    }
    director.reset();
    return 0;
}
