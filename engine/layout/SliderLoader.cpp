/*
 * Builds a Slider from layout properties. applyProperties sets the pictures first, then the range,
 * then step, value and enabled, and hands over to NodeLoader last. A picture that yields no frame
 * leaves that part of the slider untouched, while a bad range ends the work early.
 */
#include "engine/layout/SliderLoader.h"

#include "engine/layout/LayoutPicture.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {
// The picture under `key` as a frame; null when absent, wrong (an error in props) or missing (a
// warning from the reader).
RefPtr<SpriteFrame> pictureAt(NodeProperties& props, const char* key, LayoutReader& reader) {
    std::optional<LayoutPicture> picture = LayoutPicture::fromKey(props, key);
    return picture ? picture->load(reader, props.getNodePath()) : nullptr;
}
}  // namespace

RefPtr<Node> SliderLoader::createKindNode() {
    return Slider::create();
}

// The cast is unchecked, so the node must be a Slider, as createKindNode makes it.
void SliderLoader::applySize(Node* node, Size size, NodeProperties&) {
    static_cast<Slider*>(node)->setTrackSize(size);
}

void SliderLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    Slider* slider = asKind<Slider>(node, props);
    if (!slider) return;
    // The RefPtr holds the frame through the whole branch, so the raw pointer passed on stays
    // valid.
    if (RefPtr<SpriteFrame> frame = pictureAt(props, "track", reader))
        slider->setTrack(Scale9Sprite::createWithSpriteFrame(frame.get()).get());
    if (RefPtr<SpriteFrame> frame = pictureAt(props, "fill", reader))
        slider->setFill(Scale9Sprite::createWithSpriteFrame(frame.get()).get());
    if (RefPtr<SpriteFrame> frame = pictureAt(props, "thumb", reader))
        slider->setThumb(Sprite::createWithSpriteFrame(frame.get()).get());
    std::optional<float> minimum = props.getFloat("minimum");
    std::optional<float> maximum = props.getFloat("maximum");
    if (minimum || maximum) {
        // A bound the layout leaves out comes from the slider, so one key alone can fail: with a
        // current range of 0 to 1, "minimum" 2 gives low 2 and high 1. The negated test also turns
        // away equal bounds and NaN.
        float low = minimum.value_or(slider->getMinimum()), high = maximum.value_or(slider->getMaximum());
        if (!(high > low)) {
            props.failWith("\"maximum\" must be above \"minimum\"");
            return;
        }
        slider->setRange(low, high);
    }
    if (auto v = props.getFloat("step", 0, 1e9f)) slider->setStep(*v);
    if (auto v = props.getFloat("value")) slider->setValue(*v);
    if (auto v = props.getBool("enabled")) slider->setEnabled(*v);
    NodeLoader::applyProperties(node, props, reader);
}

void SliderLoader::setControlHandler(Node* node, Ref* target, ControlHandler handler, uint32_t events) {
    static_cast<Slider*>(node)->addTargetWithActionForControlEvents(target, std::move(handler), events);
}

}  // namespace engine
