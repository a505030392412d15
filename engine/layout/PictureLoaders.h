#pragma once

#include "engine/layout/NodeLoader.h"

namespace engine {

// A picture: "frame" (with "atlas") or "file", "flipX", "flipY". Its size is its picture's.
class SpriteLoader : public NodeLoader {
public:
    static RefPtr<SpriteLoader> loader() { return RefPtr<SpriteLoader>(new SpriteLoader()); }
    const char* getKindName() const override { return "Sprite"; }
    void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) override;

protected:
    SpriteLoader() = default;
    RefPtr<Node> createKindNode() override;
    void applySize(Node* node, Size size, NodeProperties& props) override;
};

// A stretched picture: the picture keys of a sprite, "capInsets", and "size" as its preferred size.
class Scale9SpriteLoader : public NodeLoader {
public:
    static RefPtr<Scale9SpriteLoader> loader() {
        return RefPtr<Scale9SpriteLoader>(new Scale9SpriteLoader());
    }
    const char* getKindName() const override { return "Scale9Sprite"; }
    void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) override;

protected:
    Scale9SpriteLoader() = default;
    RefPtr<Node> createKindNode() override;
    void applySize(Node* node, Size size, NodeProperties& props) override;
};

// A bar over a picture: the picture keys of a sprite, "type", "midpoint", "barChangeRate",
// "percentage".
class ProgressTimerLoader : public NodeLoader {
public:
    static RefPtr<ProgressTimerLoader> loader() {
        return RefPtr<ProgressTimerLoader>(new ProgressTimerLoader());
    }
    const char* getKindName() const override { return "ProgressTimer"; }
    void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) override;

protected:
    ProgressTimerLoader() = default;
    RefPtr<Node> createKindNode() override;
    void applySize(Node* node, Size size, NodeProperties& props) override;
};

}  // namespace engine
