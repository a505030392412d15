#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/layout/NodeProperties.h"
#include "engine/scene/Node.h"
#include "engine/ui/ControlEvent.h"

namespace engine {

class LayoutReader;

// Which handler a node of a loader's kind takes from a layout's "selector".
enum class SelectorKind { None, Control, MenuItem };

// Creates the nodes of one kind and applies their layout properties. The library holds one
// loader per class name; a game class reuses the loader of its base kind and only changes the
// creation, either by overriding createNode or with setCreateFunction:
//
//   class MenuSceneLoader : public engine::LayerLoader {
//       RefPtr<Node> createNode(Node*, LayoutReader&) override { return MenuScene::create(); }
//   };
class NodeLoader : public Ref {
public:
    using CreateFunction = std::function<RefPtr<Node>()>;

    static RefPtr<NodeLoader> loader() { return RefPtr<NodeLoader>(new NodeLoader()); }

    // The built-in kind whose properties this loader applies ("Node", "Layer", "Sprite"...).
    virtual const char* getKindName() const { return "Node"; }
    // Makes an empty node: the create function when one is set, else the kind's own node.
    virtual RefPtr<Node> createNode(Node* parent, LayoutReader& reader);
    // Applies the kind's properties, then the common ones. Errors go to props.
    virtual void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader);

    // Keys whose value is a node of its own (a scroll view's "container"); the reader builds it
    // and hands it to setNodeProperty.
    virtual std::vector<std::string> getNodePropertyKeys() const { return {}; }
    virtual void setNodeProperty(Node* node, const std::string& key, Node* value, NodeProperties& props);
    // Where the node's "children" go (a scroll view puts them into its container).
    virtual Node* getChildParent(Node* node) { return node; }

    virtual SelectorKind getSelectorKind() const { return SelectorKind::None; }
    // Registers a resolved handler; only called for the loader's selector kind.
    virtual void setControlHandler(Node* node, Ref* target, ControlHandler handler, uint32_t events);
    virtual void setMenuHandler(Node* node, MenuHandler handler);

    void setCreateFunction(CreateFunction fn) { create_ = std::move(fn); }
    bool hasCreateFunction() const { return static_cast<bool>(create_); }

protected:
    NodeLoader() = default;
    // The kind's own node, used without a create function.
    virtual RefPtr<Node> createKindNode() { return Node::create(); }
    // Applies a "size"; scale-9 pictures and scroll views give it their own meaning, and kinds
    // sized by their content refuse it through props.
    virtual void applySize(Node* node, Size size, NodeProperties& props) {
        (void)props;
        node->setContentSize(size);
    }
    // The node as the kind T, or null with an error naming both kinds.
    template <typename T>
    T* asKind(Node* node, NodeProperties& props) const {
        T* typed = dynamic_cast<T*>(node);
        if (!typed) {
            props.failWith(std::string("the loader of kind ") + getKindName() + " was given a " +
                           node->getTypeName() + ", which is not a " + getKindName());
        }
        return typed;
    }

private:
    void applyCommonProperties(Node* node, NodeProperties& props);

    CreateFunction create_;
};

class LayerLoader : public NodeLoader {
public:
    static RefPtr<LayerLoader> loader() { return RefPtr<LayerLoader>(new LayerLoader()); }
    const char* getKindName() const override { return "Layer"; }
    void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) override;

protected:
    LayerLoader() = default;
    RefPtr<Node> createKindNode() override;
};

// A layer filled with one colour: "color" and "opacity" (default black, 255) paint it.
class LayerColorLoader : public LayerLoader {
public:
    static RefPtr<LayerColorLoader> loader() { return RefPtr<LayerColorLoader>(new LayerColorLoader()); }
    const char* getKindName() const override { return "LayerColor"; }
    void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) override;

protected:
    LayerColorLoader() = default;
    RefPtr<Node> createKindNode() override;
};

}  // namespace engine
