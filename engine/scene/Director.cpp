#include "engine/scene/Director.h"

#include <cmath>

#include "engine/base/MainThreadQueue.h"
#include "engine/events/BackKeyHandler.h"
#include "engine/events/NotificationCenter.h"
#include "engine/input/TextInput.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TopmostNode.h"
#include "engine/scene/TransitionSlideIn.h"

namespace engine {

Director& Director::getInstance() {
    static Director* instance = new Director();  // lives until the process ends
    return *instance;
}

Director::Director() = default;

void Director::runWithScene(Scene* scene) {
    if (running_) {
        replaceScene(scene);
        return;
    }
    next_ = scene;
    applyNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    next_ = scene;
}

void Director::applyNextScene() {
    RefPtr<Scene> incoming = std::move(next_);
    next_.reset();
    if (!incoming) return;
    RefPtr<Scene> outgoing = running_;
    if (auto* transition = dynamic_cast<TransitionSlideIn*>(incoming.get())) {
        running_ = incoming;
        transition->start(outgoing.get());
        transition->onEnter();
        return;
    }
    if (outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
    }
    running_ = incoming;
    running_->onEnter();
    if (running_ == incoming) running_->onEnterTransitionDidFinish();
    // What only the old scene showed is free now, and the new one holds what it shows.
    outgoing.reset();
    if (sceneChangeHook_) sceneChangeHook_();
}

void Director::runningSceneHandOver(Scene* scene) { running_ = scene; }

void Director::end() {
    next_.reset();
    if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
        running_.reset();
    }
}

bool Director::dispatchBackKey() {
    // A second press while the first one's scene change is pending must not act twice.
    if (stopped_ || next_ || !running_) return false;
    // Mid-slide both screens are on stage; the key waits for the one that stays.
    if (dynamic_cast<TransitionSlideIn*>(running_.get())) return false;
    TextInput& text = TextInput::getInstance();
    if (text.activeClient()) {
        text.stopEditing();
        return true;
    }
    RefPtr<Scene> scene = running_;
    Node* taker = findTopmost(scene.get(), [](Node* node) {
        auto* handler = dynamic_cast<BackKeyHandler*>(node);
        return handler && handler->onBackKey();
    });
    return taker != nullptr;
}

void Director::quit() {
    if (quitHandler_) quitHandler_();
}

void Director::mainLoop(float dt) {
    // While stopped (in the background) nothing advances: no tasks, timers, actions or frames.
    if (stopped_) return;
    ++totalFrames_;
    elapsed_ += dt;
    MainThreadQueue::getInstance().drain();
    if (next_) applyNextScene();
    actions_.update(dt);
    scheduler_.update(dt);
    drawScene();
}

void Director::drawScene() {
    if (renderer_) {
        renderer_->beginFrame();
        if (running_) running_->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
    }
    if (captures_.empty()) return;
    // A completion that fails at once may ask for another capture; that one waits for the next frame.
    std::vector<Capture> pending;
    pending.swap(captures_);
    for (auto& c : pending) startCapture(c.path, std::move(c.done));
}

void Director::startCapture(const std::string& path, std::function<void(bool, const std::string&)> done) {
    if (!renderer_) {
        if (done) done(false, path);
        return;
    }
    if (!captureWriter_.canWrite()) {
        // A host without an encoder of its own (the browser's page encodes the picture itself).
        bool ok = renderer_->saveFrameToPng(path);
        if (done) done(ok, path);
        return;
    }
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!renderer_->readFrame(rgba, width, height)) {
        if (done) done(false, path);
        return;
    }
    captureWriter_.write(path, std::move(rgba), width, height, std::move(done));
}

void Director::captureScreen(const std::string& path, std::function<void(bool, const std::string&)> done) {
    captures_.push_back(Capture{path, std::move(done)});
}

void Director::captureLastFrame(const std::string& path, std::function<void(bool, const std::string&)> done) {
    startCapture(path, std::move(done));
}

void Director::purgeCachedData() {
    if (purgeHook_) purgeHook_();
}

void Director::setFrameSize(float w, float h) {
    frameSize_ = Size(w, h);
    updateView();
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    designSize_ = Size(w, h);
    policy_ = policy;
    updateView();
}

void Director::updateView() {
    float fw = frameSize_.width, fh = frameSize_.height;
    if (fw <= 0 || fh <= 0 || designSize_.width <= 0 || designSize_.height <= 0) {
        scale_ = 1;
        winSize_ = designSize_;
        viewport_ = Rect(0, 0, designSize_.width, designSize_.height);
        return;
    }
    if (policy_ == ResolutionPolicy::FixedWidth) {
        scale_ = fw / designSize_.width;
        winSize_ = Size(designSize_.width, fh / scale_);
        viewport_ = Rect(0, 0, fw, fh);
    } else {
        scale_ = std::min(fw / designSize_.width, fh / designSize_.height);
        winSize_ = designSize_;
        float vw = designSize_.width * scale_, vh = designSize_.height * scale_;
        viewport_ = Rect((fw - vw) / 2, (fh - vh) / 2, vw, vh);
    }
}

Vec2 Director::convertToDesign(Vec2 pixel) const {
    float x = (pixel.x - viewport_.origin.x) / scale_;
    float yFromTop = (pixel.y - viewport_.origin.y) / scale_;
    return Vec2(x, winSize_.height - yFromTop);
}

void Director::reset() {
    end();
    abandon();
}

void Director::abandon() {
    // Observers and timers go first: the nodes torn down below must find nothing that calls them.
    scheduler_.unscheduleEverything();
    actions_.removeAllActions();
    events_.removeAllListeners();
    NotificationCenter::getInstance().clear();
    captures_.clear();
    captureWriter_.forgetCompletions();
    // Out of running_ before it goes, so nothing torn down with it finds it still running.
    RefPtr<Scene> dropped = std::move(running_);
    running_.reset();
    next_.reset();
    dropped.reset();
    stopped_ = false;
    totalFrames_ = 0;
    elapsed_ = 0;
}

}  // namespace engine
