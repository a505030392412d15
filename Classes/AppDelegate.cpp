#include "AppDelegate.h"

#include <cmath>

#include "Ads/Pellora.h"
#include "Common/CommFunc.h"
#include "Common/Sounds.h"
#include "Common/StoredFlags.h"
#include "Scene/SplashScene.h"
#include "engine/base/Log.h"

engine::ResolutionPolicy AppDelegate::policyForFrame(float width, float height) {
    float ratio = width / height;
    // Compared at the ratio's own precision, so a 740 x 1000 frame (0.74 itself) keeps the fixed
    // width: widened to double, 0.74f lies just above 0.74. NaN fails the comparison too.
    return ratio > 0.74f ? engine::ResolutionPolicy::ShowAll : engine::ResolutionPolicy::FixedWidth;
}

void AppDelegate::fitScreen() {
    auto& director = engine::Director::getInstance();
    engine::Size frame = director.getFrameSize();
    director.setDesignResolutionSize(640, 1136, policyForFrame(frame.width, frame.height));
    // Artwork is authored in design units: the factor is 640 / the window width in design units.
    director.setContentScaleFactor(640.0f / director.getWinSize().width);
}

bool AppDelegate::applicationDidFinishLaunching() {
    common::StoredFlags::setPelloraLoaded(false);
    Pellora::loadPellora(&AppDelegate::pelloraCallback);
    common::Sounds::preload();
    common::Sounds::applyVolumes();
    fitScreen();
    auto& director = engine::Director::getInstance();
    director.setAnimationInterval(1.0f / 60);
    director.runWithScene(SplashScene::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
}

void AppDelegate::pelloraCallback(int status) {
    engine::log("pelloraCallback status:%d", status);
    common::StoredFlags::setPelloraLoaded(true);
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    if (!running) return;
    const std::string& name = running->getSceneName();
    // The loading scene loads the ads itself when it leaves (once the tutorial is done).
    if (name != "loading" && name != "splash") common::CommFunc::loadAd();
}
