#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace enginetest {

// Gives each test a clean director with a 640 x 1136 design space and a frame helper.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = engine::Director::getInstance();
        d.reset();
        d.setFrameSize(640, 1136);
        d.setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    }
    void TearDown() override { engine::Director::getInstance().reset(); }

    // Outlives the scene torn down in TearDown, so recording nodes may still write to it.
    std::vector<std::string> journal;

    static void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().mainLoop(dt);
    }
    // Runs a fresh scene and returns it.
    static engine::Scene* runScene() {
        auto scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        return scene;
    }
};

// A node that records its lifecycle callbacks into a shared journal.
class RecordingNode : public engine::Node {
public:
    static engine::RefPtr<RecordingNode> create(std::string name, std::vector<std::string>& journal) {
        return engine::RefPtr<RecordingNode>(new RecordingNode(std::move(name), journal));
    }
    void onEnter() override {
        journal_.push_back(getName() + ".enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal_.push_back(getName() + ".enterDone");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        journal_.push_back(getName() + ".exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        Node::onExit();
        journal_.push_back(getName() + ".exit");
    }
    void cleanup() override {
        journal_.push_back(getName() + ".cleanup");
        Node::cleanup();
    }

private:
    RecordingNode(std::string name, std::vector<std::string>& journal) : journal_(journal) { setName(name); }
    std::vector<std::string>& journal_;
};

}  // namespace enginetest
