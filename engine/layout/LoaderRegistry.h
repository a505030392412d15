#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/layout/NodeLoader.h"

namespace engine {

// The loaders a layout reader may use, keyed by the class name a layout node gives in "class".
class LoaderRegistry : public Ref {
public:
    // An empty library.
    static RefPtr<LoaderRegistry> create() { return RefPtr<LoaderRegistry>(new LoaderRegistry()); }
    // A library with every built-in kind under its own name.
    static RefPtr<LoaderRegistry> createWithBuiltIns();

    void addBuiltIns();
    // Replaces any loader registered under the same name.
    void addLoader(const std::string& className, NodeLoader* loader);
    void removeLoader(const std::string& className);
    // Null when nothing is registered under the name.
    NodeLoader* findLoader(const std::string& className) const;
    // Registered names, sorted (for diagnostics and the content checker).
    std::vector<std::string> getClassNames() const;

private:
    LoaderRegistry() = default;
    std::unordered_map<std::string, RefPtr<NodeLoader>> loaders_;
};

}  // namespace engine
