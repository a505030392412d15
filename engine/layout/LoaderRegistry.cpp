/*
 * Maps layout class names to reference-counted loaders. A reader looks a loader up by a node's
 * class name and gets a borrowed pointer or null, while the map holds the reference that keeps the
 * loader alive. The built-in kinds go in through the same addLoader as custom ones, so whichever
 * registration of a name comes last wins.
 */
#include "engine/layout/LoaderRegistry.h"

#include <algorithm>

#include "engine/layout/ControlButtonLoader.h"
#include "engine/layout/EditBoxLoader.h"
#include "engine/layout/LabelLoader.h"
#include "engine/layout/MenuLoaders.h"
#include "engine/layout/PictureLoaders.h"
#include "engine/layout/ScrollViewLoaders.h"
#include "engine/layout/SliderLoader.h"

namespace engine {

RefPtr<LoaderRegistry> LoaderRegistry::createWithBuiltIns() {
    RefPtr<LoaderRegistry> library = create();
    library->addBuiltIns();
    return library;
}

// Call this before adding custom loaders: a "Label" loader registered earlier would be replaced
// here by the built-in one.
void LoaderRegistry::addBuiltIns() {
    addLoader("Node", NodeLoader::loader());
    addLoader("Layer", LayerLoader::loader());
    addLoader("LayerColor", LayerColorLoader::loader());
    addLoader("Sprite", SpriteLoader::loader());
    addLoader("Scale9Sprite", Scale9SpriteLoader::loader());
    addLoader("ProgressTimer", ProgressTimerLoader::loader());
    addLoader("Label", LabelLoader::loader());
    addLoader("ControlButton", ControlButtonLoader::loader());
    addLoader("Slider", SliderLoader::loader());
    addLoader("Menu", MenuLoader::loader());
    addLoader("MenuItemImage", MenuItemImageLoader::loader());
    addLoader("ScrollView", ScrollViewLoader::loader());
    addLoader("UIScrollView", UIScrollViewLoader::loader());
    addLoader("EditBox", EditBoxLoader::loader());
}

// A null loader unregisters the name, so the map never holds a null entry from here.
void LoaderRegistry::addLoader(const std::string& className, NodeLoader* loader) {
    if (!loader) {
        loaders_.erase(className);
        return;
    }
    loaders_[className] = RefPtr<NodeLoader>(loader);
}

void LoaderRegistry::removeLoader(const std::string& className) {
    loaders_.erase(className);
}

// Uses find, not operator[], so that looking up an unknown name adds nothing.
NodeLoader* LoaderRegistry::findLoader(const std::string& className) const {
    auto it = loaders_.find(className);
    return it == loaders_.end() ? nullptr : it->second.get();
}

std::vector<std::string> LoaderRegistry::getClassNames() const {
    std::vector<std::string> names;
    names.reserve(loaders_.size());
    for (const auto& [name, loader] : loaders_) {
        (void)loader;
        names.push_back(name);
    }
    // The hash map's order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
