#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/layout/NodeLoader.h"

namespace engine {

// The loaders a layout reader may use, keyed by the class name a layout node gives in "class".
class NodeLoaderLibrary : public Ref {
public:
    // An empty library.
    static RefPtr<NodeLoaderLibrary> create() { return RefPtr<NodeLoaderLibrary>(new NodeLoaderLibrary()); }
    // A library with every built-in kind under its own name.
    static RefPtr<NodeLoaderLibrary> newDefaultNodeLoaderLibrary();

    void registerDefaultNodeLoaders();
    // Replaces any loader registered under the same name.
    void registerNodeLoader(const std::string& className, NodeLoader* loader);
    void unregisterNodeLoader(const std::string& className);
    // Null when nothing is registered under the name.
    NodeLoader* getNodeLoader(const std::string& className) const;
    // Registered names, sorted (for diagnostics and the content checker).
    std::vector<std::string> getClassNames() const;

private:
    NodeLoaderLibrary() = default;
    std::unordered_map<std::string, RefPtr<NodeLoader>> loaders_;
};

}  // namespace engine
