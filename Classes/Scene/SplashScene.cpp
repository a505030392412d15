/*
 * Shows the opening picture and hands over to the loading screen: scene() wraps a new layer in a
 * scene, the constructor hangs the picture, and onEnter starts the one-shot timer whose callback
 * replaces the scene.
 */
#include "Scene/SplashScene.h"

#include "Scene/Loading.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

engine::RefPtr<engine::Scene> SplashScene::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

engine::RefPtr<SplashScene> SplashScene::create() {
    return engine::RefPtr<SplashScene>(new SplashScene());
}

SplashScene::SplashScene() {
    // Without the picture the layer stays empty, but the timer still moves the game on.
    if (auto picture = engine::Sprite::create("splash.png")) {
        // Hung from the top, where the logo is, and scaled to cover a taller screen too.
        picture->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        picture->setPosition(getContentSize().width / 2, getContentSize().height);
        picture->setCoverArea(getContentSize());
        addChild(picture);
    }
}

void SplashScene::onEnter() {
    engine::Layer::onEnter();
    if (auto* running = engine::Director::getInstance().getRunningScene()) running->setSceneName("splash");
    scheduleOnce([this](float dt) { sceneChange(dt); }, 2.0f, "sceneChange");
}

void SplashScene::sceneChange(float) {
    engine::Director::getInstance().replaceScene(Loading::createScene());
}
