#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/layout/AnimationManager.h"
#include "engine/layout/LoaderRegistry.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

// One member or selector a layout declared, and whether its target took it (for the content
// checker and for tests).
struct LayoutBinding {
    enum class Kind { Member, ControlSelector, MenuItemSelector };
    Kind kind = Kind::Member;
    std::string name;
    bool targetIsOwner = false;  // else the layout's root
    std::string nodePath;
    std::string nodeType;  // the bound node's getTypeName()
    uint32_t events = 0;   // control events of a control selector
    bool bound = false;    // the member was claimed, the selector resolved
};

// Builds node trees from layout files (docs/layout-format.md): nodes through the loader library,
// then member and selector binding on their targets, then the node-loaded calls, and an
// animation manager with the document's timelines. A broken file gives null and one log line
// naming the file and the place; problems that still leave a usable tree (a missing picture,
// an unknown key, a member nobody claims) are logged and kept in getWarnings().
class LayoutReader {
public:
    explicit LayoutReader(LoaderRegistry* library);
    LayoutReader(const LayoutReader&) = delete;
    LayoutReader& operator=(const LayoutReader&) = delete;

    // Percent positions and sizes of the root are measured against parentSize.
    RefPtr<Node> readFile(const std::string& file, Ref* owner = nullptr,
                          Size parentSize = Director::getInstance().getWinSize());
    // The same from text in memory; `name` stands for the file in messages.
    RefPtr<Node> readText(std::string_view data, const std::string& name, Ref* owner = nullptr,
                          Size parentSize = Director::getInstance().getWinSize());

    // The timelines of the last tree read (null before the first, or after a failure).
    AnimationManager* getAnimationManager() const { return animationManager_.get(); }
    LoaderRegistry* getLoaderRegistry() const { return library_.get(); }
    Ref* getOwner() const { return owner_; }
    const std::string& getFileName() const { return file_; }

    // What went wrong with the last read, empty after a success.
    const std::string& getLastError() const { return error_; }
    const std::vector<std::string>& getWarnings() const { return warnings_; }
    const std::vector<LayoutBinding>& getBindings() const { return bindings_; }

    // For loaders: a problem that leaves the node usable; logged once with the file and place.
    void warn(const std::string& nodePath, const std::string& message);
    // The properties of the node being created, for kinds whose node needs them at creation
    // (an edit box is made with its background); null outside createNode.
    NodeProperties* getNodeProperties() const { return creating_; }
    // The same for a problem the component that met it has logged already.
    void note(const std::string& nodePath, const std::string& message);

private:
    struct Builder;

    RefPtr<Node> fail(const std::string& message);

    RefPtr<LoaderRegistry> library_;
    RefPtr<AnimationManager> animationManager_;
    Ref* owner_ = nullptr;
    NodeProperties* creating_ = nullptr;
    std::string file_;
    std::string error_;
    std::vector<std::string> warnings_;
    std::vector<LayoutBinding> bindings_;
};

}  // namespace engine
