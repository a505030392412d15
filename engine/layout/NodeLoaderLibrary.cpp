/*
 * Keeps a table from class name to node loader and fills it with the built-in kinds. A default
 * library is an empty one on which the registration calls are then run; they use the same
 * registerNodeLoader as callers do, so a later registration under a built-in name takes its place.
 * The table holds counted references, while lookups hand out plain pointers.
 */
#include "engine/layout/NodeLoaderLibrary.h"

#include <algorithm>

#include "engine/layout/ControlButtonLoader.h"
#include "engine/layout/EditBoxLoader.h"
#include "engine/layout/LabelLoader.h"
#include "engine/layout/MenuLoaders.h"
#include "engine/layout/PictureLoaders.h"
#include "engine/layout/ScrollViewLoaders.h"

namespace engine {

RefPtr<NodeLoaderLibrary> NodeLoaderLibrary::newDefaultNodeLoaderLibrary() {
    RefPtr<NodeLoaderLibrary> library = create();
    library->registerDefaultNodeLoaders();
    return library;
}

void NodeLoaderLibrary::registerDefaultNodeLoaders() {
    registerNodeLoader("Node", NodeLoader::loader());
    registerNodeLoader("Layer", LayerLoader::loader());
    registerNodeLoader("LayerColor", LayerColorLoader::loader());
    registerNodeLoader("Sprite", SpriteLoader::loader());
    registerNodeLoader("Scale9Sprite", Scale9SpriteLoader::loader());
    registerNodeLoader("ProgressTimer", ProgressTimerLoader::loader());
    registerNodeLoader("Label", LabelLoader::loader());
    registerNodeLoader("ControlButton", ControlButtonLoader::loader());
    registerNodeLoader("Menu", MenuLoader::loader());
    registerNodeLoader("MenuItemImage", MenuItemImageLoader::loader());
    registerNodeLoader("ScrollView", ScrollViewLoader::loader());
    registerNodeLoader("UIScrollView", UIScrollViewLoader::loader());
    registerNodeLoader("EditBox", EditBoxLoader::loader());
}

void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader) {
    // A null loader removes the name instead of storing an empty entry, so getClassNames lists
    // only names that have a loader.
    if (!loader) {
        loaders_.erase(className);
        return;
    }
    // The table takes its own reference, since a loader passed straight from
    // SpriteLoader::loader() is a temporary that ends with the caller's statement.
    loaders_[className] = RefPtr<NodeLoader>(loader);
}

void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className) {
    loaders_.erase(className);
}

NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const {
    auto it = loaders_.find(className);
    // The pointer is borrowed from the table: replacing or unregistering the name drops the
    // table's reference.
    return it == loaders_.end() ? nullptr : it->second.get();
}

std::vector<std::string> NodeLoaderLibrary::getClassNames() const {
    std::vector<std::string> names;
    names.reserve(loaders_.size());
    for (const auto& [name, loader] : loaders_) {
        (void)loader;
        names.push_back(name);
    }
    // An unordered_map has no fixed order, so sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
