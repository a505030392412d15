/*
 * Builds window-sized nodes for a screen. Scene, Layer and a LayerColor made without dimensions
 * take the director's window size once, at construction, so nothing here follows a later change of
 * that size.
 */
#include "engine/scene/Scene.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace engine {

RefPtr<Scene> Scene::create() { return RefPtr<Scene>(new Scene()); }

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
}

RefPtr<Layer> Layer::create() { return RefPtr<Layer>(new Layer()); }

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
}

RefPtr<LayerColor> LayerColor::create(Color4B color) {
    return RefPtr<LayerColor>(new LayerColor(color, Director::getInstance().getWinSize()));
}

RefPtr<LayerColor> LayerColor::create(Color4B color, float w, float h) {
    return RefPtr<LayerColor>(new LayerColor(color, Size(w, h)));
}

LayerColor::LayerColor(Color4B color, Size size) {
    setContentSize(size);
    // Alpha is kept apart as the node's opacity: (255, 0, 0, 128) becomes color (255, 0, 0) and
    // opacity 128.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    // Drawing joins the displayed color and opacity again instead of using the constructor's
    // values.
    const Color3B& c = getDisplayedColor();
    renderer.drawRect(Rect(0, 0, getContentSize().width, getContentSize().height), transform,
                      Color4B(c.r, c.g, c.b, getDisplayedOpacity()));
}

}  // namespace engine
