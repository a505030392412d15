#pragma once

#include <string>
#include <vector>

#include "Common/Sounds.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/game/support/GameFixture.h"
#include "tests/game/support/PostCounter.h"

namespace hubtest {

// Taps through the real touch dispatcher, so whatever covers a node gets the touch instead.
class HubTest : public gametest::GameTest {
protected:
    static engine::Vec2 centreOf(engine::Node* n) {
        return n->convertToWorldSpace(
            engine::Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
    }
    static void tapAt(engine::Vec2 p) {
        auto& events = engine::Director::getInstance().getEventDispatcher();
        events.touchBegan(0, p);
        events.touchEnded(0, p);
    }
    static void tap(engine::Node* n) { tapAt(centreOf(n)); }

    // The logical names of the effects played since the last clear, in order.
    std::vector<std::string> effects() const {
        static const char* names[] = {"button", "cancel", "ok", "heart_success", "heart_damage", "dialog"};
        std::vector<std::string> out;
        for (auto& c : audio->calls()) {
            if (c.name != "playEffect") continue;
            std::string name = "?" + c.path;
            for (const char* n : names)
                if (common::Sounds::getSePath(n) == c.path) name = n;
            out.push_back(name);
        }
        return out;
    }

    // Runs the scene and lets the director put it on stage.
    static engine::Scene* run(engine::RefPtr<engine::Scene> scene) {
        auto& director = engine::Director::getInstance();
        if (director.getRunningScene()) {
            director.replaceScene(scene);
            frames(1);
        } else {
            director.runWithScene(scene);
        }
        return director.getRunningScene();
    }
};

using gametest::PostCounter;

}  // namespace hubtest
