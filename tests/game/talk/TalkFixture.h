#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/game/support/GameFixture.h"
#include "tests/game/support/RecordingHost.h"

namespace talktest {

// The chat screens on the shipped content, with a recording host and taps through the real
// touch dispatcher.
class TalkTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        host = std::make_unique<gametest::ScopedHost>();
    }
    void TearDown() override {
        host.reset();
        GameTest::TearDown();
    }

    // The screen's view: the running scene's child with tag 1.
    template <typename View>
    static View* view() {
        auto* scene = engine::Director::getInstance().getRunningScene();
        return scene ? dynamic_cast<View*>(scene->getChildByTag(1)) : nullptr;
    }

    // The character entry of the shipped "gameInfos/Character.plist".
    static engine::ValueMap character(int id) {
        auto table = engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Character.plist");
        return engine::valueAt(table, std::to_string(id)).asValueMap();
    }
    static void post(int chara, const char* who, int time, bool kidoku, const std::string& text) {
        ASSERT_TRUE(common::DataManager::getInstance().addTalkLog(
            chara, engine::Value(who), engine::Value(text), engine::Value(time), kidoku));
    }
    static engine::ValueMap record(int chara, int key) {
        auto thread = common::DataManager::getInstance().getTalkLogMap(chara);
        return engine::valueAt(thread, std::to_string(key)).asValueMap();
    }
    // Noon of the local day `days` after the fixed clock's day, so day separators do not depend
    // on the time zone the tests run in.
    int localNoon(int days) const {
        std::time_t t = static_cast<std::time_t>(now);
        std::tm tm = *std::localtime(&t);
        tm.tm_mday += days;
        tm.tm_hour = 12;
        tm.tm_min = 0;
        tm.tm_sec = 0;
        tm.tm_isdst = -1;
        return static_cast<int>(std::mktime(&tm));
    }

    int effectCount(const std::string& name) const {
        int count = 0;
        for (auto& c : audio->calls())
            if (c.name == "playEffect" && c.path == common::Sounds::getSePath(name)) ++count;
        return count;
    }
    std::vector<std::string> hostCalls(const std::string& method) const {
        std::vector<std::string> out;
        for (auto& c : host->host->calls)
            if (c.name == method) out.push_back(c.text());
        return out;
    }

    std::unique_ptr<gametest::ScopedHost> host;
};

}  // namespace talktest
