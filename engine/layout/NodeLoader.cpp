/*
 * Creates nodes and applies the properties shared by every kind. Derived loaders check the node's
 * type and then call NodeLoader::applyProperties, which sets the common properties and calls back
 * into the virtual applySize, so a kind can change how size works without repeating the rest.
 */
#include "engine/layout/NodeLoader.h"

#include "engine/scene/Layer.h"

namespace engine {

RefPtr<Node> NodeLoader::createNode(Node* parent, LayoutReader& reader) {
    (void)parent;
    (void)reader;
    // A create function replaces the kind's own node and may return another type, which is why
    // derived loaders check the type before applying properties.
    return create_ ? create_() : createKindNode();
}

void NodeLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    (void)reader;
    applyCommonProperties(node, props);
}

// The base kind declares no node property keys, so a call that lands here is an error, reported
// under the derived loader's kind name.
void NodeLoader::setNodeProperty(Node* node, const std::string& key, Node* value, NodeProperties& props) {
    (void)node;
    (void)value;
    props.failWith("\"" + key + "\" is not a node property of kind " + getKindName());
}

// Empty defaults for loaders whose getSelectorKind is None; a kind that takes a selector overrides
// the matching one.
void NodeLoader::setControlHandler(Node*, Ref*, ControlHandler, uint32_t) {}
void NodeLoader::setMenuHandler(Node*, MenuHandler) {}

// Each property is optional: an absent key leaves the node's current value untouched.
void NodeLoader::applyCommonProperties(Node* node, NodeProperties& props) {
    if (auto v = props.getString("name")) node->setName(*v);
    if (auto v = props.getInt("tag", INT32_MIN, INT32_MAX)) node->setTag(*v);
    if (auto v = props.getInt("z", INT32_MIN, INT32_MAX)) node->setLocalZOrder(*v);
    // Size before anything measured in it; position is measured in the parent, not in the node.
    if (auto v = props.getSizeWithUnits("size")) applySize(node, *v, props);
    if (auto v = props.getVec2("anchor")) node->setAnchorPoint(*v);
    if (auto v = props.getBool("ignoreAnchor")) node->setIgnoreAnchorPointForPosition(*v);
    if (auto v = props.getPosition("position")) node->setPosition(v->resolve(props.getParentSize()));
    if (auto v = props.getScale("scale")) node->setScale(v->x, v->y);
    if (auto v = props.getFloat("rotation")) node->setRotation(*v);
    if (auto v = props.getBool("visible")) node->setVisible(*v);
    if (auto v = props.getBool("cascadeColor")) node->setCascadeColorEnabled(*v);
    if (auto v = props.getBool("cascadeOpacity")) node->setCascadeOpacityEnabled(*v);
    if (auto v = props.getColor("color")) node->setColor(*v);
    // The 0 to 255 range keeps the cast lossless; 256 would wrap to 0.
    if (auto v = props.getInt("opacity", 0, 255)) node->setOpacity(static_cast<uint8_t>(*v));
    if (auto v = props.getStringList("mayOverlap")) node->setMayOverlap(*v);
}

RefPtr<Node> LayerLoader::createKindNode() {
    return Layer::create();
}

void LayerLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    if (!asKind<Layer>(node, props)) return;
    NodeLoader::applyProperties(node, props, reader);
}

RefPtr<Node> LayerColorLoader::createKindNode() {
    return LayerColor::create(Color4B(0, 0, 0, 255));
}

void LayerColorLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    if (!asKind<LayerColor>(node, props)) return;
    // Goes straight to NodeLoader, skipping LayerLoader, which would add only its check for Layer.
    NodeLoader::applyProperties(node, props, reader);
}

}  // namespace engine
