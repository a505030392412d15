/*
 * Builds sprites, stretched sprites and progress timers from layout properties. Each loader
 * creates a node without a picture; applyProperties then checks the node's kind, sets the picture
 * and the kind's own keys, and hands over to NodeLoader for the common ones. What a size means is
 * decided in applySize: the stretched sprite takes it as its preferred size, while the other two
 * refuse it.
 */
#include "engine/layout/PictureLoaders.h"

#include "engine/layout/LayoutPicture.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"

namespace engine {

namespace {
// Uses failWith rather than fail because the value may be well formed; it is the key itself that
// does not apply to this kind.
void refuseSize(const char* kind, NodeProperties& props) {
    props.failWith(std::string("a ") + kind +
                   " takes its size from its picture; use \"scale\" instead of \"size\"");
}
}  // namespace

RefPtr<Node> SpriteLoader::createKindNode() {
    return Sprite::create();
}

void SpriteLoader::applySize(Node*, Size, NodeProperties& props) {
    refuseSize("Sprite", props);
}

void SpriteLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    Sprite* sprite = asKind<Sprite>(node, props);
    if (!sprite) return;
    // Without a picture, or when loading gives none, the frame is left alone and the remaining
    // keys are still read, so they are not reported as unused.
    if (auto picture = LayoutPicture::fromNode(props))
        if (RefPtr<SpriteFrame> frame = picture->load(reader, props.getNodePath()))
            sprite->setSpriteFrame(frame.get());
    if (auto v = props.getBool("flipX")) sprite->setFlippedX(*v);
    if (auto v = props.getBool("flipY")) sprite->setFlippedY(*v);
    NodeLoader::applyProperties(node, props, reader);
    // After the common keys, so that it wins over a "scale".
    if (props.getBool("cover").value_or(false)) sprite->setCoverArea(props.getParentSize());
}

RefPtr<Node> Scale9SpriteLoader::createKindNode() {
    return Scale9Sprite::create();
}

void Scale9SpriteLoader::applySize(Node* node, Size size, NodeProperties&) {
    static_cast<Scale9Sprite*>(node)->setPreferredSize(size);
}

void Scale9SpriteLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    Scale9Sprite* sprite = asKind<Scale9Sprite>(node, props);
    if (!sprite) return;
    if (auto picture = LayoutPicture::fromNode(props))
        if (RefPtr<SpriteFrame> frame = picture->load(reader, props.getNodePath()))
            sprite->setSpriteFrame(frame.get());
    if (auto v = props.getRect("capInsets")) sprite->setCapInsets(*v);
    NodeLoader::applyProperties(node, props, reader);
}

RefPtr<Node> ProgressTimerLoader::createKindNode() {
    // Starts without a sprite; applyProperties supplies one once the picture is loaded.
    return ProgressTimer::create(nullptr);
}

void ProgressTimerLoader::applySize(Node*, Size, NodeProperties& props) {
    refuseSize("ProgressTimer", props);
}

void ProgressTimerLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    ProgressTimer* timer = asKind<ProgressTimer>(node, props);
    if (!timer) return;
    // The timer draws a whole sprite, not a frame, so the loaded frame is wrapped in a new one.
    if (auto picture = LayoutPicture::fromNode(props))
        if (RefPtr<SpriteFrame> frame = picture->load(reader, props.getNodePath()))
            timer->setSprite(Sprite::createWithSpriteFrame(frame.get()).get());
    // getWord lets through only these two words, so anything other than "bar" must be "radial".
    if (auto v = props.getWord("type", {"bar", "radial"}))
        timer->setType(*v == "bar" ? ProgressTimer::Type::Bar : ProgressTimer::Type::Radial);
    if (auto v = props.getVec2("midpoint")) timer->setMidpoint(*v);
    if (auto v = props.getVec2("barChangeRate")) timer->setBarChangeRate(*v);
    // A value outside 0 to 100 is an error, not clamped, and the timer keeps the percentage it
    // had.
    if (auto v = props.getFloat("percentage", 0, 100)) timer->setPercentage(*v);
    NodeLoader::applyProperties(node, props, reader);
}

}  // namespace engine
