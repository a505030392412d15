#pragma once

#include "engine/layout/NodeLoader.h"

namespace engine {

// A slider: pictures "track", "fill" and "thumb" (each a frame name or a picture object),
// "size" as the track's length and height, "minimum", "maximum", "step",
// "value", "enabled", and a "selector" fired for the control events it lists (sliders report
// "valueChanged", "touchDown", "touchUpInside", "touchUpOutside" and "touchCancel").
class SliderLoader : public NodeLoader {
public:
    static RefPtr<SliderLoader> loader() { return RefPtr<SliderLoader>(new SliderLoader()); }
    const char* getKindName() const override { return "Slider"; }
    void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) override;
    SelectorKind getSelectorKind() const override { return SelectorKind::Control; }
    void setControlHandler(Node* node, Ref* target, ControlHandler handler, uint32_t events) override;

protected:
    SliderLoader() = default;
    RefPtr<Node> createKindNode() override;
    void applySize(Node* node, Size size, NodeProperties& props) override;
};

}  // namespace engine
