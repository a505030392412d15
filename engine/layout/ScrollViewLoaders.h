#pragma once

#include "engine/layout/NodeLoader.h"

namespace engine {

// The scroll view sized by its content: "size" (or "viewSize") is the view, "contentSize" the
// scrollable container, "container" an optional node of its own, "contentOffset", "direction",
// "bounces", "clipping". Children go into the container.
class ScrollViewLoader : public NodeLoader {
public:
    static RefPtr<ScrollViewLoader> loader() { return RefPtr<ScrollViewLoader>(new ScrollViewLoader()); }
    const char* getKindName() const override { return "ScrollView"; }
    void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) override;
    std::vector<std::string> getNodePropertyKeys() const override { return {"container"}; }
    void setNodeProperty(Node* node, const std::string& key, Node* value, NodeProperties& props) override;
    Node* getChildParent(Node* node) override;

protected:
    ScrollViewLoader() = default;
    RefPtr<Node> createKindNode() override;
    void applySize(Node* node, Size size, NodeProperties& props) override;
};

// The scroll view with an inner container: "size" is the view, "innerContainerSize" the
// scrollable area, "direction", "bounces", "clipping", "scrollBar". Children go into the inner
// container.
class UIScrollViewLoader : public NodeLoader {
public:
    static RefPtr<UIScrollViewLoader> loader() {
        return RefPtr<UIScrollViewLoader>(new UIScrollViewLoader());
    }
    const char* getKindName() const override { return "UIScrollView"; }
    void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) override;
    Node* getChildParent(Node* node) override;

protected:
    UIScrollViewLoader() = default;
    RefPtr<Node> createKindNode() override;
};

}  // namespace engine
