#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/layout/LayoutOwner.h"
#include "engine/layout/LayoutReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "tests/engine/support/EngineFixture.h"

namespace layouttest {

// A view as the game writes them: a layer that takes the members of its table (checking their
// kind as the game does), resolves its selectors, and records what the reader told it.
class RecordingView : public engine::Layer,
                      public engine::MemberAssigner,
                      public engine::SelectorResolver,
                      public engine::NodeLoadedListener,
                      public engine::AnimationManagerDelegate {
public:
    static engine::RefPtr<RecordingView> create() {
        return engine::RefPtr<RecordingView>(new RecordingView());
    }
    const char* getTypeName() const override { return "RecordingView"; }

    bool onAssignMember(engine::Ref* target, const char* name, engine::Node* node) override {
        if (target != this) return false;
        const std::string member = name;
        if (member == "layerGray") {
            // The table wants a colour layer: another kind is the view's content error to report.
            memberKinds[member] = node->getTypeName();
            if (auto* layer = dynamic_cast<engine::LayerColor*>(node)) {
                layerGray = layer;
            } else {
                rejected.push_back(member);
            }
            return true;
        }
        if (member == "imgBg" || member == "menus" || member == "btnYes" || member == "btnNo") {
            memberKinds[member] = node->getTypeName();
            members[member] = node;
            return true;
        }
        return false;
    }

    engine::ControlHandler onResolveControlSelector(engine::Ref* target, const char* name) override {
        resolvedControl.push_back(name);
        if (target != this) return {};
        const std::string selector = name;
        if (selector != "onYes" && selector != "onNo") return {};
        return [this, selector](engine::Ref*, engine::ControlEvent event) {
            fired.emplace_back(selector, event);
        };
    }

    engine::MenuHandler onResolveMenuItemSelector(engine::Ref* target, const char* name) override {
        resolvedMenu.push_back(name);
        if (target != this || std::string(name) != "onItem") return {};
        return [this](engine::Ref*) { fired.emplace_back("onItem", engine::ControlEvent::TouchUpInside); };
    }

    void onNodeLoaded(engine::Node* node, engine::NodeLoader*) override { loaded.push_back(node->getName()); }

    void onTimelineFinished(const char* name) override {
        completed.emplace_back(name, engine::Director::getInstance().getTotalFrames());
    }

    std::map<std::string, engine::RefPtr<engine::Node>> members;
    std::map<std::string, std::string> memberKinds;
    engine::RefPtr<engine::LayerColor> layerGray;
    std::vector<std::string> rejected;
    std::vector<std::string> resolvedControl, resolvedMenu;
    std::vector<std::pair<std::string, engine::ControlEvent>> fired;
    std::vector<std::string> loaded;
    std::vector<std::pair<std::string, unsigned>> completed;

private:
    RecordingView() = default;
};

// An owner that is not part of the tree, as a scene is for the game's screens.
class RecordingOwner : public engine::Ref, public engine::MemberAssigner, public engine::SelectorResolver {
public:
    static engine::RefPtr<RecordingOwner> create() {
        return engine::RefPtr<RecordingOwner>(new RecordingOwner());
    }
    bool onAssignMember(engine::Ref* target, const char* name, engine::Node* node) override {
        if (target != this) return false;
        members[name] = node;
        return true;
    }
    engine::ControlHandler onResolveControlSelector(engine::Ref* target, const char* name) override {
        if (target != this) return {};
        const std::string selector = name;
        return [this, selector](engine::Ref*, engine::ControlEvent event) {
            fired.emplace_back(selector, event);
        };
    }
    std::map<std::string, engine::RefPtr<engine::Node>> members;
    std::vector<std::pair<std::string, engine::ControlEvent>> fired;

private:
    RecordingOwner() = default;
};

// A clean director, the test data folder as the content folder, captured log lines, and a
// library that knows RecordingView.
class LayoutTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedSearchPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({CLUBROOM_TEST_DATA});
        engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
        library = engine::LoaderRegistry::createWithBuiltIns();
        auto viewLoader = engine::LayerLoader::loader();
        viewLoader->setCreateFunction([] { return engine::RefPtr<engine::Node>(RecordingView::create()); });
        library->addLoader("RecordingView", viewLoader.get());
    }
    void TearDown() override {
        engine::setLogSink({});
        engine::FileUtils::getInstance().setSearchPaths(savedSearchPaths_);
        EngineTest::TearDown();
    }

    // Reads a layout given as text (the reader is kept for its manager and diagnostics).
    engine::RefPtr<engine::Node> read(const std::string& json, engine::Ref* owner = nullptr,
                                      engine::Size parent = engine::Size(640, 1136)) {
        reader = std::make_unique<engine::LayoutReader>(library.get());
        return reader->readText(json, "test.json", owner, parent);
    }

    engine::RefPtr<engine::LoaderRegistry> library;
    std::unique_ptr<engine::LayoutReader> reader;
    std::vector<std::string> logs;

private:
    std::vector<std::string> savedSearchPaths_;
};

}  // namespace layouttest
