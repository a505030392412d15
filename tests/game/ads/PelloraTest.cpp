#include "Ads/Pellora.h"

#include <nlohmann/json.hpp>

#include "Ads/AdManager.h"
#include "Common/Settings.h"
#include "engine/backends/curl/CurlHttpClient.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/net/HttpClient.h"
#include "tests/engine/net/LocalHttpServer.h"
#include "tests/game/support/GameFixture.h"
#include "tests/game/support/RecordingHost.h"

using testing_support::LocalHttpServer;
using testing_support::Reply;

namespace {
Reply reply(int status, std::string body) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}
}  // namespace

namespace {
int lastStatus = 0;
int callbacks = 0;
void record(int status) {
    lastStatus = status;
    ++callbacks;
}
}  // namespace

class PelloraTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Pellora::adSetting.clear();
        lastStatus = callbacks = 0;
        host.host->strings["getVersionNo"] = "1.2.0";
        host.host->strings["getUniqueId"] = "device-42";
        engine::HttpClient::setInstance(std::make_unique<engine::CurlHttpClient>());
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::HttpClient::setInstance(nullptr);
        common::Settings::getInstance().reload();
        GameTest::TearDown();
    }
    // Points the client at the server and waits (bounded) for the callback.
    void load(LocalHttpServer& server) {
        auto& settings = common::Settings::getInstance();
        settings.set("pellora_host", "127.0.0.1:" + std::to_string(server.port()));
        settings.set("pellora_user", "club");
        settings.set("pellora_password", "s3cr3tPw");
        settings.set("pellora_timeout_seconds", "1");
        Pellora::loadPellora(record);
        for (int i = 0; i < 400 && callbacks == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            engine::MainThreadQueue::getInstance().drain();
        }
    }
    gametest::ScopedHost host;
    std::vector<std::string> logLines;
};

TEST_F(PelloraTest, ConfigurationAnswerIsAppliedAndCredentialsArriveButAreNeverLogged) {
    LocalHttpServer server([](const testing_support::ReceivedRequest&) {
        return reply(201, R"({"status": 201, "3": [{"ad_network_id": "7", "frequency": "30"}]})");
    });
    load(server);
    ASSERT_EQ(callbacks, 1);
    EXPECT_EQ(lastStatus, 201);
    EXPECT_EQ(Pellora::getAdNetwork("3", 0), 7);
    EXPECT_EQ(Pellora::getFrequency("3", 0), 30);
    EXPECT_EQ(Pellora::getFrequency("3", 1), -99);
    EXPECT_EQ(Pellora::getAdNetwork("1", 0), -99);
    EXPECT_EQ(Pellora::getReleaseStatus(), -99);
    EXPECT_TRUE(Pellora::isLoad);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/Pellora/Applications/getInfo?unique_id=device-42&platform_id=2&version_no=1.2.0");
    EXPECT_EQ(requests[0].header("authorization"), "Basic Y2x1YjpzM2NyM3RQdw==");
    EXPECT_EQ(requests[0].header("content-type"), "application/json; charset=utf-8");
    for (auto& line : logLines) EXPECT_EQ(line.find("s3cr3tPw"), std::string::npos) << line;
}

TEST_F(PelloraTest, StatusesAndBadBodiesReachTheCallbackAndLeaveTheConfigurationAlone) {
    struct Case {
        Reply reply;
        int status;
    };
    const Case cases[] = {
        {reply(200, R"({"status": 200, "1": [{"ad_network_id": "1", "frequency": "5"}]})"), 200},
        {reply(200, R"({"status": 401})"), 401},
        {reply(200, R"({"status": 402})"), 402},
        {reply(200, R"({"status": 403})"), 403},
        {reply(200, R"({"status": 404})"), 404},
        {reply(200, R"({"status": 405})"), 405},
        {reply(200, ""), 600},
        {reply(200, "<html>not json</html>"), 600},
        {reply(200, R"({"no_status": 1})"), 600},
        {reply(500, "oops"), 600},
    };
    for (const auto& c : cases) {
        callbacks = 0;
        LocalHttpServer server([&](const testing_support::ReceivedRequest&) { return c.reply; });
        load(server);
        EXPECT_EQ(callbacks, 1) << c.reply.body;
        EXPECT_EQ(lastStatus, c.status) << c.reply.body;
        EXPECT_EQ(Pellora::getAdTypeCount("1"), 0) << c.reply.body;
    }
}

TEST_F(PelloraTest, HangingServerAndMissingHostGive601) {
    LocalHttpServer server([](const testing_support::ReceivedRequest&) {
        Reply r;
        r.hang = true;
        return r;
    });
    load(server);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(lastStatus, 601);

    callbacks = 0;
    common::Settings::getInstance().set("pellora_host", "");
    Pellora::loadPellora(record);
    EXPECT_EQ(callbacks, 0);  // delivered on the main thread, like an answer
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(lastStatus, 601);
}

TEST_F(PelloraTest, NumbersInsteadOfDigitStringsReadAsZeroAndLaterAnswersReplaceTypes) {
    Pellora::setJsonData(nlohmann::json::parse(
        R"({"status": 201, "1": [{"ad_network_id": 7, "frequency": "10"}, {"ad_network_id": "1", "frequency": "20"}],
            "release_status": 3, "is_ios_release": true})"));
    EXPECT_EQ(Pellora::getAdNetwork("1", 0), 0);
    EXPECT_EQ(Pellora::getFrequency("1", 0), 10);
    EXPECT_EQ(Pellora::getAdNetwork("1", 1), 1);
    EXPECT_EQ(Pellora::getReleaseStatus(), 0);
    EXPECT_TRUE(Pellora::isIosRelease);
    Pellora::setJsonData(nlohmann::json::parse(R"({"1": [{"ad_network_id": "5", "frequency": "1"}], "release_status": "12"})"));
    EXPECT_EQ(Pellora::getAdTypeCount("1"), 1);
    EXPECT_EQ(Pellora::getReleaseStatus(), 12);
}
