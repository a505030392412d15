#pragma once

#include "engine/layout/NodeLoader.h"

namespace engine {

// A text field: "size" is its box, "background" its scale-9 picture (both given at creation),
// "text", "font", "fontSize", "fontColor", "placeholder", "placeholderFont",
// "placeholderFontSize", "placeholderFontColor", "maxLength", "returnType", "inputMode",
// "enabled". Its delegate is the code's to set.
class EditBoxLoader : public NodeLoader {
public:
    static RefPtr<EditBoxLoader> loader() { return RefPtr<EditBoxLoader>(new EditBoxLoader()); }
    const char* getKindName() const override { return "EditBox"; }
    RefPtr<Node> createNode(Node* parent, LayoutReader& reader) override;
    void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) override;

protected:
    EditBoxLoader() = default;
};

}  // namespace engine
