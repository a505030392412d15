#include "engine/backends/curl/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "LocalHttpServer.h"
#include "engine/base/Log.h"

using engine::CurlHttpClient;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::MainThreadQueue;
using testing_support::LocalHttpServer;
using testing_support::ReceivedRequest;
using testing_support::RefusingPort;
using testing_support::Reply;
using namespace std::chrono_literals;

namespace {

// Drains as a frame loop would until done() holds; false when the bound passes first.
template <typename Done>
bool drainUntil(MainThreadQueue& queue, Done done, std::chrono::milliseconds limit = 10s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        queue.drain();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

template <typename Done>
bool waitFor(Done done, std::chrono::milliseconds limit = 10s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

HttpRequest get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return r;
}

// Sends one request and waits for its answer.
std::optional<HttpResponse> fetch(CurlHttpClient& client, MainThreadQueue& queue, HttpRequest request) {
    std::optional<HttpResponse> answer;
    client.send(std::move(request), [&](const HttpResponse& r) { answer = r; });
    if (!drainUntil(queue, [&] { return answer.has_value(); })) return std::nullopt;
    return answer;
}

// Collects log lines from every thread (the network thread logs failures).
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_ += line + "\n";
        });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    std::string text() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::string lines_;
};

}  // namespace

TEST(CurlHttpClient, AnswersCarryTheServersStatusAndBodyInOrderOfSending) {
    const std::map<std::string, Reply> routes = {
        {"/ok", {200, "hello", {}, false, {}}},
        {"/created", {201, R"({"status": 201})", {}, false, {}}},
        {"/unauthorized", {401, "who are you", {}, false, {}}},
        {"/missing", {404, "", {}, false, {}}},
        {"/broken", {500, "boom", {}, false, {}}},
        {"/empty", {200, "", {}, false, {}}},
    };
    LocalHttpServer server([&](const ReceivedRequest& r) {
        auto it = routes.find(r.target);
        return it == routes.end() ? Reply{404, "no route", {}, false, {}} : it->second;
    });
    ASSERT_TRUE(server.listening());
    MainThreadQueue queue;
    CurlHttpClient client(queue);

    std::vector<std::pair<std::string, HttpResponse>> answers;
    for (const auto& route : routes) {
        const std::string& path = route.first;
        client.send(get(server.url(path)),
                    [&answers, path](const HttpResponse& r) { answers.emplace_back(path, r); });
    }
    ASSERT_TRUE(drainUntil(queue, [&] { return answers.size() == routes.size(); }));

    auto expected = routes.begin();
    for (const auto& [path, response] : answers) {
        EXPECT_EQ(path, expected->first) << "answers must come in the order requests were sent";
        EXPECT_TRUE(response.succeeded()) << path << ": " << response.error;
        EXPECT_EQ(response.statusCode, expected->second.status) << path;
        EXPECT_EQ(response.body, expected->second.body) << path;
        EXPECT_EQ(response.error, "") << path;
        ++expected;
    }
}

TEST(CurlHttpClient, RedirectIsTheAnswerAndIsNotFollowed) {
    LocalHttpServer server([](const ReceivedRequest& r) {
        if (r.target == "/moved") return Reply{302, "see elsewhere", {"Location: /elsewhere"}, false, {}};
        return Reply{200, "followed", {}, false, {}};
    });
    MainThreadQueue queue;
    CurlHttpClient client(queue);

    auto answer = fetch(client, queue, get(server.url("/moved")));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->statusCode, 302);
    EXPECT_EQ(answer->body, "see elsewhere");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(CurlHttpClient, LargeBodyArrivesWholeAndOneOverTheLimitFails) {
    std::string big(6u << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    LocalHttpServer server([&](const ReceivedRequest&) { return Reply{200, big, {}, false, {}}; });
    MainThreadQueue queue;
    CurlHttpClient client(queue);

    auto whole = fetch(client, queue, get(server.url("/big")));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->statusCode, 200);
    EXPECT_TRUE(whole->body == big) << "got " << whole->body.size() << " bytes";

    HttpRequest limited = get(server.url("/big"));
    limited.maxResponseBytes = 1u << 20;
    auto refused = fetch(client, queue, limited);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->succeeded());
    EXPECT_EQ(refused->statusCode, 0);
    EXPECT_TRUE(refused->body.empty());
    EXPECT_NE(refused->error.find("longer than 1048576 bytes"), std::string::npos) << refused->error;
}

TEST(CurlHttpClient, BasicCredentialsHeadersAndBodyArriveAsGiven) {
    LocalHttpServer server([](const ReceivedRequest&) { return Reply{201, "stored", {}, false, {}}; });
    MainThreadQueue queue;
    CurlHttpClient client(queue);

    HttpRequest getRequest = get(server.url("/Pellora/Applications/getInfo?unique_id=abc&platform_id=2"));
    getRequest.headers = {"Content-Type: application/json; charset=utf-8", "X-Probe: 1"};
    getRequest.basicAuthUser = "club";
    getRequest.basicAuthPassword = "s3cr3tPw";
    ASSERT_TRUE(fetch(client, queue, getRequest));

    HttpRequest post = get(server.url("/submit"));
    post.method = HttpMethod::Post;
    post.body = std::string(5000, 'x') + "{\"k\": \"值\"}";  // larger than curl's 100-continue threshold
    post.headers = {"Content-Type: application/json"};
    auto posted = fetch(client, queue, post);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->statusCode, 201);

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/Pellora/Applications/getInfo?unique_id=abc&platform_id=2");
    EXPECT_EQ(seen[0].header("authorization"), "Basic Y2x1YjpzM2NyM3RQdw==");  // club:s3cr3tPw
    EXPECT_EQ(seen[0].header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(seen[0].header("x-probe"), "1");

    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].body, post.body);
    EXPECT_EQ(seen[1].header("authorization"), "") << "credentials belong to their own request only";
    EXPECT_EQ(seen[1].header("expect"), "");
}

TEST(CurlHttpClient, HeaderWithALineBreakIsRefusedWithoutSending) {
    LocalHttpServer server([](const ReceivedRequest&) { return Reply{}; });
    MainThreadQueue queue;
    CurlHttpClient client(queue);

    HttpRequest request = get(server.url("/"));
    request.headers = {"X-Name: a\r\nX-Injected: yes"};
    auto answer = fetch(client, queue, request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->statusCode, 0);
    EXPECT_NE(answer->error.find("header 1"), std::string::npos) << answer->error;
    EXPECT_TRUE(server.requests().empty());
}

TEST(CurlHttpClient, ServerThatNeverAnswersIsCutOffAtTheTimeout) {
    LocalHttpServer server([](const ReceivedRequest&) { return Reply{200, "", {}, true, {}}; });
    MainThreadQueue queue;
    CurlHttpClient client(queue);

    HttpRequest request = get(server.url("/hang"));
    request.timeoutSeconds = 1.0;
    auto start = std::chrono::steady_clock::now();
    auto answer = fetch(client, queue, request);
    auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(answer) << "the client must give up by itself";
    EXPECT_EQ(answer->statusCode, 0);
    EXPECT_FALSE(answer->succeeded());
    EXPECT_NE(answer->error.find(server.url("/hang")), std::string::npos) << answer->error;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 5s);
}

TEST(CurlHttpClient, FailuresReportStatusZeroAndNeverShowTheCredentials) {
    RefusingPort refusing;
    LocalHttpServer garbage([](const ReceivedRequest&) {
        return Reply{200, "", {}, false, "hello there\r\n\r\n"};
    });
    MainThreadQueue queue;
    CurlHttpClient client(queue);
    LogCapture logs;

    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(refusing.port()) + "/refused",
        garbage.url("/garbage"),
        "ftp://127.0.0.1/not-http",
        "",
    };
    for (const std::string& url : urls) {
        HttpRequest request = get(url);
        request.basicAuthUser = "club";
        request.basicAuthPassword = "s3cr3tPw";
        request.timeoutSeconds = 3;
        auto answer = fetch(client, queue, request);
        ASSERT_TRUE(answer) << url;
        EXPECT_EQ(answer->statusCode, 0) << url;
        EXPECT_FALSE(answer->succeeded()) << url;
        EXPECT_FALSE(answer->error.empty()) << url;
        EXPECT_EQ(answer->error.find("s3cr3tPw"), std::string::npos) << answer->error;
    }
    std::string logged = logs.text();
    EXPECT_NE(logged.find("/refused"), std::string::npos) << "failures are logged: " << logged;
    EXPECT_EQ(logged.find("s3cr3tPw"), std::string::npos) << logged;
}

TEST(CurlHttpClient, CredentialsWrittenIntoTheUrlStayOutOfErrorsAndLogs) {
    RefusingPort refusing;
    MainThreadQueue queue;
    CurlHttpClient client(queue);
    LogCapture logs;

    auto answer =
        fetch(client, queue, get("http://club:s3cr3tPw@127.0.0.1:" + std::to_string(refusing.port()) + "/x"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error.find("s3cr3tPw"), std::string::npos) << answer->error;
    EXPECT_EQ(logs.text().find("s3cr3tPw"), std::string::npos) << logs.text();
}

TEST(CurlHttpClient, HandlerRunsOnlyInDrainOnTheDrainingThread) {
    LocalHttpServer server([](const ReceivedRequest&) { return Reply{200, "ok", {}, false, {}}; });
    MainThreadQueue queue;
    CurlHttpClient client(queue);

    std::atomic<bool> called{false};
    std::thread::id calledOn;
    client.send(get(server.url("/")), [&](const HttpResponse&) {
        calledOn = std::this_thread::get_id();
        called = true;
    });
    ASSERT_TRUE(waitFor([&] { return queue.pendingCount() == 1; })) << "the answer never reached the queue";
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(called) << "the network thread must not run the handler itself";

    std::thread::id drainer;
    std::thread frameLoop([&] {
        drainer = std::this_thread::get_id();
        queue.drain();
    });
    frameLoop.join();
    EXPECT_TRUE(called);
    EXPECT_EQ(calledOn, drainer);
}

TEST(CurlHttpClient, DestroyingTheClientAbortsTheRequestInProgressAndAnswersNothing) {
    LocalHttpServer server([](const ReceivedRequest& r) {
        return r.target == "/hang" ? Reply{200, "", {}, true, {}} : Reply{200, "ok", {}, false, {}};
    });
    MainThreadQueue queue;
    int answered = 0;
    auto client = std::make_unique<CurlHttpClient>(queue);

    HttpRequest slow = get(server.url("/hang"));
    slow.timeoutSeconds = 30;
    client->send(slow, [&](const HttpResponse&) { ++answered; });
    client->send(get(server.url("/queued")), [&](const HttpResponse&) { ++answered; });
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }));

    auto start = std::chrono::steady_clock::now();
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "the destructor must not wait out the timeout";

    queue.drain();
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(server.requests().size(), 1u) << "a request not started must not be sent after destruction";
}

TEST(CurlHttpClient, AnswerDeliveredAfterTheClientIsGoneIsDropped) {
    LocalHttpServer server([](const ReceivedRequest&) { return Reply{200, "ok", {}, false, {}}; });
    MainThreadQueue queue;
    bool answered = false;
    auto client = std::make_unique<CurlHttpClient>(queue);
    client->send(get(server.url("/")), [&](const HttpResponse&) { answered = true; });
    ASSERT_TRUE(waitFor([&] { return queue.pendingCount() == 1; }));

    client.reset();
    queue.drain();
    EXPECT_FALSE(answered);
}
