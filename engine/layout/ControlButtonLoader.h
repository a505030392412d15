#pragma once

#include "engine/layout/NodeLoader.h"

namespace engine {

// A control button: per-state "backgrounds", "titles" and "titleColors" (states "normal",
// "highlighted", "disabled", "selected"), "titleFont", "titleFontSize", "preferredSize" (or
// "size" with units), "zoomOnTouchDown", "enabled", "selected", and a "selector" fired for the
// control events it lists.
class ControlButtonLoader : public NodeLoader {
public:
    static RefPtr<ControlButtonLoader> loader() {
        return RefPtr<ControlButtonLoader>(new ControlButtonLoader());
    }
    const char* getKindName() const override { return "ControlButton"; }
    void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) override;
    SelectorKind getSelectorKind() const override { return SelectorKind::Control; }
    void setControlHandler(Node* node, Ref* target, ControlHandler handler, uint32_t events) override;

protected:
    ControlButtonLoader() = default;
    RefPtr<Node> createKindNode() override;
    void applySize(Node* node, Size size, NodeProperties& props) override;
};

}  // namespace engine
