#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-screen container placed by its origin.
class Layer : public Node {
public:
    static RefPtr<Layer> create();
    const char* getTypeName() const override { return "Layer"; }

protected:
    Layer();
};

// A layer filled with one colour; its alpha is its opacity.
class LayerColor : public Layer {
public:
    static RefPtr<LayerColor> create(Color4B color);
    static RefPtr<LayerColor> create(Color4B color, float width, float height);
    const char* getTypeName() const override { return "LayerColor"; }
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    LayerColor(Color4B color, Size size);
};

}  // namespace engine
