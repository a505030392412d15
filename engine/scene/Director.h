#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/CaptureWriter.h"
#include "engine/scene/Scheduler.h"

namespace engine {

class Renderer;
class Scene;

// How the design space is fitted to the window.
enum class ResolutionPolicy {
    // The design width fills the window width; the visible height follows the window's shape.
    FixedWidth,
    // The whole design area fits inside the window, keeping its aspect; bars fill the rest.
    ShowAll,
};

// Runs one scene at a time and drives the frame: main-thread tasks, scene replacement,
// actions, timers and drawing. Time advances only through mainLoop(dt).
class Director {
public:
    static Director& getInstance();

    // --- scenes -----------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    // Takes effect at the start of the next frame, as the new scene must not enter mid-frame.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    // The scene that will run next frame, if a replacement is pending.
    Scene* getNextScene() const { return next_.get(); }
    void end();
    // Used by transitions: the given scene, already on stage, becomes the running scene.
    void runningSceneHandOver(Scene* scene);

    // --- keys and quitting -------------------------------------------------------------------
    // The back key, from whatever the platform has (Escape, the phone's back key, the browser's
    // back), on the main thread. A text being edited stops being edited first, as a phone's
    // keyboard closes; otherwise the shown nodes of the running scene that are BackKeyHandlers
    // are asked, topmost first, until one takes it. Nothing happens while the application is in
    // the background or a scene change is pending. True when something took the key.
    bool dispatchBackKey();
    // Set by the program where the game may end itself (the desktop window, the script driver);
    // a phone or browser host leaves it unset and its own back key leaves the game.
    void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }
    bool canQuit() const { return static_cast<bool>(quitHandler_); }
    // Asks the program to end the application (nothing without a quit handler).
    void quit();

    // --- frame loop -------------------------------------------------------------------------
    void mainLoop(float dt);
    void stopAnimation() { stopped_ = true; }
    void startAnimation() { stopped_ = false; }
    bool isAnimationStopped() const { return stopped_; }
    float getAnimationInterval() const { return animationInterval_; }
    void setAnimationInterval(float s) { animationInterval_ = s; }
    unsigned getTotalFrames() const { return totalFrames_; }
    // Virtual time that has passed in frames that ran.
    double getElapsedTime() const { return elapsed_; }

    // --- screen -----------------------------------------------------------------------------
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    Size getDesignResolutionSize() const { return designSize_; }
    Size getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // Pixels per design unit and where the design area lies in the window (pixels, top-left origin).
    float getViewScale() const { return scale_; }
    Rect getViewport() const { return viewport_; }
    // Window pixel (top-left origin) to design units (bottom-left origin).
    Vec2 convertToDesign(Vec2 pixel) const;
    void setContentScaleFactor(float f) { contentScaleFactor_ = f; }
    float getContentScaleFactor() const { return contentScaleFactor_; }

    // --- services ---------------------------------------------------------------------------
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    EventDispatcher& getEventDispatcher() { return events_; }
    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* getRenderer() const { return renderer_; }
    // Draws the running scene with the renderer (no-op without one).
    void drawScene();
    // Saves the next drawn frame as a PNG file; `done` receives whether that worked (false at
    // once without a renderer that can read its frame). With a capture encoder the frame is read
    // when it is drawn and written on a thread of its own, so the frame loop never waits for the
    // encoding; `done` runs on the main thread in a frame after the file is complete.
    void captureScreen(const std::string& path, std::function<void(bool succeeded, const std::string& path)> done);
    // The same for the frame last drawn, read now (a key that saves what is on the screen).
    void captureLastFrame(const std::string& path, std::function<void(bool succeeded, const std::string& path)> done);
    // How captures are written off the main thread (the desktop's PNG writer); without it the
    // renderer saves each capture itself, on the main thread.
    void setCaptureEncoder(CaptureWriter::Encode encode) { captureWriter_.setEncoder(std::move(encode)); }
    // Waits until every capture asked for is written; their `done` run in the next frame. The
    // script driver waits before each frame, so a run is the same however fast the disk is.
    void finishCaptures() { captureWriter_.finish(); }
    // Purges cached textures, frames and fonts (hook set by the caches).
    void purgeCachedData();
    void setPurgeHook(std::function<void()> hook) { purgeHook_ = std::move(hook); }
    // Run after a scene has replaced another and the old one is gone (set by the caches: the
    // texture cache trims itself to its budget).
    void setSceneChangeHook(std::function<void()> hook) { sceneChangeHook_ = std::move(hook); }

    // Drops the running scene and every timer, action and listener (tests start from a clean director).
    void reset();
    // Drops the running and the pending scene without telling them (no exit handler runs, as
    // when the process is killed), then every timer, action, listener, notification observer
    // and capture; the frame loop runs again and its counters start from zero.
    void abandon();

private:
    Director();
    void applyNextScene();
    void updateView();
    void startCapture(const std::string& path, std::function<void(bool, const std::string&)> done);

    RefPtr<Scene> running_, next_;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    Renderer* renderer_ = nullptr;
    std::function<void()> purgeHook_;
    std::function<void()> sceneChangeHook_;
    std::function<void()> quitHandler_;
    struct Capture {
        std::string path;
        std::function<void(bool, const std::string&)> done;
    };
    std::vector<Capture> captures_;
    CaptureWriter captureWriter_;

    bool stopped_ = false;
    float animationInterval_ = 1.0f / 60;
    unsigned totalFrames_ = 0;
    double elapsed_ = 0;

    Size frameSize_{640, 1136};
    Size designSize_{640, 1136};
    Size winSize_{640, 1136};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    float scale_ = 1;
    Rect viewport_{0, 0, 640, 1136};
    float contentScaleFactor_ = 1;
};

}  // namespace engine
