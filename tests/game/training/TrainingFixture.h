#pragma once

#include <string>
#include <vector>

#include "Ads/Pellora.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Scene/TrainingScene.h"
#include "Sprite/TrainingCustomer.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "tests/game/support/GameFixture.h"
#include "tests/game/support/PostCounter.h"
#include "tests/game/support/RecordingHost.h"

namespace trainingtest {

// The job screen with the shipped tables, a recording host, a seeded random source and, unless a
// test says otherwise, an ad configuration under which the mascot and the place-change
// interstitial never come (so they cannot add children to the customer layer by chance).
class TrainingTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Random::seed(7);
        Pellora::adSetting.clear();
        configureAds(0, 0);
        setTutorialEnd(true);
    }
    void TearDown() override {
        Pellora::adSetting.clear();
        GameTest::TearDown();
    }

    // Frequencies of the mascot prompt ("inters_training_chara") and of its video offer.
    static void configureAds(int mascotPercent, int videoPercent) {
        Pellora::setJsonData(
            R"({"3": [{"ad_network_id": "5", "frequency": "100"},
                      {"ad_network_id": "0", "frequency": ")" +
            std::to_string(mascotPercent) + R"("},
                      {"ad_network_id": "5", "frequency": "0"}],
                "5": [{"ad_network_id": "0", "frequency": ")" +
            std::to_string(videoPercent) + R"("}]})");
    }
    static void setTutorialEnd(bool done) {
        engine::KeyValueStore::getInstance().setBoolForKey("TUTORIAL_END", done);
    }
    static common::DataManager& data() { return common::DataManager::getInstance(); }

    // Opens the job screen of `place` and lets it enter the stage.
    TrainingScene* open(int place) {
        auto& director = engine::Director::getInstance();
        engine::RefPtr<engine::Scene> scene = TrainingScene::createScene(place);
        if (director.getRunningScene()) {
            director.replaceScene(scene);
            frames(1);
        } else {
            director.runWithScene(scene);
        }
        return screen();
    }
    static TrainingScene* screen() {
        engine::Scene* running = engine::Director::getInstance().getRunningScene();
        return running ? running->getChildByTag<TrainingScene>(1) : nullptr;
    }
    // Customers of the screen, in drawing order, optionally only those with one tag.
    static std::vector<TrainingCustomer*> customers(int tag = -1) {
        std::vector<TrainingCustomer*> out;
        if (!screen() || !screen()->customerLayer) return out;
        for (auto& child : screen()->customerLayer->getChildren())
            if (auto* c = dynamic_cast<TrainingCustomer*>(child.get()))
                if (tag < 0 || c->getTag() == tag) out.push_back(c);
        return out;
    }

    // Taps the walking customer drawn on top; false when there is none.
    static bool tapCustomer() {
        auto walking = customers(TrainingScene::TagWalking);
        if (walking.empty()) return false;
        tap(walking.back());
        return true;
    }

    // The node of the running scene (at any depth) with this type name, or null.
    static engine::Node* findType(const std::string& type, engine::Node* from = nullptr) {
        if (!from) from = engine::Director::getInstance().getRunningScene();
        if (!from) return nullptr;
        if (type == from->getTypeName()) return from;
        for (auto& child : from->getChildren())
            if (engine::Node* n = findType(type, child.get())) return n;
        return nullptr;
    }

    // How often the host was asked for this method.
    int hostCalls(const std::string& name) const {
        int n = 0;
        for (auto& c : host.host->calls)
            if (c.name == name) ++n;
        return n;
    }

    gametest::ScopedHost host;
};

using gametest::PostCounter;

}  // namespace trainingtest
