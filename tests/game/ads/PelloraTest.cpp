#include "Ads/Pellora.h"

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
    Pellora::setJsonData(
        R"({"status": 201, "1": [{"ad_network_id": 7, "frequency": "10"}, {"ad_network_id": "1", "frequency": "20"}],
            "release_status": 3, "is_ios_release": true})");
    EXPECT_EQ(Pellora::getAdNetwork("1", 0), 0);
    EXPECT_EQ(Pellora::getFrequency("1", 0), 10);
    EXPECT_EQ(Pellora::getAdNetwork("1", 1), 1);
    EXPECT_EQ(Pellora::getReleaseStatus(), 0);
    EXPECT_TRUE(Pellora::isIosRelease);
    Pellora::setJsonData(R"({"1": [{"ad_network_id": "5", "frequency": "1"}], "release_status": "12"})");
    EXPECT_EQ(Pellora::getAdTypeCount("1"), 1);
    EXPECT_EQ(Pellora::getReleaseStatus(), 12);
    // A cut answer is no configuration: what is held stays.
    Pellora::setJsonData(R"({"1": [], "release_status": "3")");
    EXPECT_EQ(Pellora::getAdTypeCount("1"), 1);
    EXPECT_EQ(Pellora::getReleaseStatus(), 12);
}

TEST_F(PelloraTest, AnswersNestedDeeperThanAConfigurationAreRefusedWithoutCrashing) {
    // Far deeper than any stack could follow if the answer were dumped or walked recursively.
    const std::string deep = R"({"status": 201, "1": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
    // Brackets inside strings are text, and a little nesting beside the configuration is fine.
    const std::string shallow = R"({"status": 201, "note": "[[[[[[[[[[[[{{{{{{", "x": [[[{"y": [1]}]]],
                                    "1": [{"ad_network_id": "5", "frequency": "40"}]})";
    struct Case {
        const std::string& body;
        int status;
        int network;
    } const cases[] = {{deep, 600, -99}, {shallow, 201, 5}};
    for (const auto& c : cases) {
        Pellora::adSetting.clear();
        callbacks = 0;
        LocalHttpServer server([&](const testing_support::ReceivedRequest&) { return reply(200, c.body); });
        load(server);
        ASSERT_EQ(callbacks, 1) << c.body.substr(0, 40);
        EXPECT_EQ(lastStatus, c.status) << c.body.substr(0, 40);
        EXPECT_EQ(Pellora::getAdNetwork("1", 0), c.network) << c.body.substr(0, 40);
    }
}

TEST_F(PelloraTest, StatusIsReadOnlyAsAWholeNumberInRange) {
    struct Case {
        const char* status;
        int expected;
    } const cases[] = {
        {"201", 201},         {"201.0", 201},        {"-3", -3},          {"2147483647", 2147483647},
        {"1e300", 600},       {"-1e300", 600},       {"201.5", 600},      {"2147483648", 600},
        {"-2147483649", 600}, {"18446744073709551615", 600}, {"\"201\"", 600}, {"true", 600},
        {"null", 600},        {"[201]", 600},        {"{}", 600},
    };
    for (const auto& c : cases) {
        Pellora::adSetting.clear();
        callbacks = 0;
        std::string body = std::string(R"({"status": )") + c.status +
                           R"(, "3": [{"ad_network_id": "7", "frequency": "30"}]})";
        LocalHttpServer server([&](const testing_support::ReceivedRequest&) { return reply(200, body); });
        load(server);
        ASSERT_EQ(callbacks, 1) << body;
        EXPECT_EQ(lastStatus, c.expected) << body;
        // Only a 201 applies the configuration.
        EXPECT_EQ(Pellora::getAdNetwork("3", 0), c.expected == 201 ? 7 : -99) << body;
    }
}

TEST_F(PelloraTest, ALongAnswerIsAppliedAndLoggedShortened) {
    // A valid configuration carrying 15 MiB of something the game does not read.
    std::string body = R"({"status": 201, "1": [{"ad_network_id": "1", "frequency": "9"}], "padding": ")" +
                       std::string(15u << 20, 'x') + R"("})";
    LocalHttpServer server([&](const testing_support::ReceivedRequest&) { return reply(200, body); });
    load(server);
    ASSERT_EQ(callbacks, 1);
    EXPECT_EQ(lastStatus, 201);
    EXPECT_EQ(Pellora::getAdNetwork("1", 0), 1);
    size_t logged = 0;
    for (const auto& line : logLines) logged += line.size();
    EXPECT_LT(logged, 64u << 10);
    bool counted = false;
    for (const auto& line : logLines)
        counted = counted || line.find("(" + std::to_string(body.size()) + " bytes)") != std::string::npos;
    EXPECT_TRUE(counted) << "a shortened answer says how long it was";
}

TEST_F(PelloraTest, DigitStringsBeyondTheIntRangeAreHeldToIt) {
    Pellora::setJsonData(
        R"({"1": [{"ad_network_id": "99999999999999999999", "frequency": "-99999999999999999999"}],
            "release_status": "4294967297"})");
    EXPECT_EQ(Pellora::getAdNetwork("1", 0), 2147483647);
    EXPECT_EQ(Pellora::getFrequency("1", 0), -2147483647 - 1);
    EXPECT_EQ(Pellora::getReleaseStatus(), 2147483647);
}
