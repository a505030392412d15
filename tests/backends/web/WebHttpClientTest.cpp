#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/web/WebHttpClient.h"
#include "engine/base/MainThreadQueue.h"

using namespace engine;

namespace {

class Fetches : public FetchPort {
public:
    void fetch(unsigned id, const HttpRequest& r) override { sent.push_back({id, r}); }
    void abort(unsigned id) override { aborted.push_back(id); }
    std::vector<std::pair<unsigned, HttpRequest>> sent;
    std::vector<unsigned> aborted;
};

TEST(WebHttpClient, AnswersArriveInTheFrameLoopNeverDuringTheEventThatBroughtThem) {
    Fetches port;
    WebHttpClient client(port);
    std::vector<std::string> seen;
    HttpRequest r;
    r.url = "https://user:secret@ads.example/config";
    r.timeoutSeconds = 0;
    client.send(r, [&](const HttpResponse& a) { seen.push_back(std::to_string(a.statusCode) + " " + a.body); });
    ASSERT_EQ(port.sent.size(), 1u);
    EXPECT_EQ(port.sent[0].second.timeoutSeconds, HttpRequest::DefaultTimeoutSeconds);
    client.answered(port.sent[0].first, 200, "{}", "");
    EXPECT_TRUE(seen.empty());
    client.answered(port.sent[0].first, 200, "again", "");  // an id already answered is dropped
    MainThreadQueue::getInstance().drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"200 {}"}));
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(WebHttpClient, FailuresAndOversizedAnswersAreErrorsWithoutCredentials) {
    Fetches port;
    WebHttpClient client(port);
    std::vector<HttpResponse> seen;
    HttpRequest r;
    r.url = "https://user:secret@ads.example/config";
    r.maxResponseBytes = 4;
    for (int i = 0; i < 3; ++i) client.send(r, [&](const HttpResponse& a) { seen.push_back(a); });
    client.answered(port.sent[0].first, 0, "", "Failed to fetch");
    client.answered(port.sent[1].first, 200, "12345", "");
    client.answered(port.sent[2].first, 404, "none", "");
    MainThreadQueue::getInstance().drain();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].succeeded());
    EXPECT_EQ(seen[0].error, "GET https://ads.example/config: Failed to fetch");
    EXPECT_NE(seen[1].error.find("larger than 4 bytes"), std::string::npos);
    EXPECT_EQ(seen[1].error.find("secret"), std::string::npos);
    EXPECT_TRUE(seen[2].succeeded()) << "a 404 is still an answer";
    EXPECT_EQ(seen[2].statusCode, 404);
}

TEST(WebHttpClient, ADestroyedClientAbortsWhatIsOnTheWayAndAnswersNothing) {
    Fetches port;
    bool called = false;
    {
        WebHttpClient client(port);
        client.send(HttpRequest{}, [&](const HttpResponse&) { called = true; });
        client.send(HttpRequest{}, [&](const HttpResponse&) { called = true; });
        client.answered(port.sent[0].first, 200, "", "");  // queued, not yet run
    }
    EXPECT_EQ(port.aborted, (std::vector<unsigned>{port.sent[1].first}));
    MainThreadQueue::getInstance().drain();
    EXPECT_FALSE(called);
}

}  // namespace
