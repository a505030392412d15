#pragma once

#include "engine/layout/NodeLoader.h"

namespace engine {

// Text: "font" (a .fnt file is a bitmap font, any other name a system font), "fontSize",
// "text", "dimensions", "maxLineWidth", "alignment", "verticalAlignment",
// "lineBreakWithoutSpace". Its size is its text's.
class LabelLoader : public NodeLoader {
public:
    static RefPtr<LabelLoader> loader() { return RefPtr<LabelLoader>(new LabelLoader()); }
    const char* getKindName() const override { return "Label"; }
    void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) override;

protected:
    LabelLoader() = default;
    RefPtr<Node> createKindNode() override;
    void applySize(Node* node, Size size, NodeProperties& props) override;
};

}  // namespace engine
