/*
 * Checks that HTTP clients record what is sent and answer only when the main thread queue is
 * drained, never inside send(). The first two tests give a scripted client a queue of their own;
 * the last one uses the global client and the global queue.
 */
#include "engine/backends/headless/ScriptedHttpClient.h"

#include <gtest/gtest.h>

#include <vector>

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::MainThreadQueue;
using engine::ScriptedHttpClient;

namespace {
HttpRequest get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return r;
}
}  // namespace

TEST(ScriptedHttpClient, AnswersWithQueuedResponsesThenTheFallbackAtTheNextDrain) {
    MainThreadQueue queue;
    ScriptedHttpClient client(queue);
    // The fields are the status code, the body and the error text.
    client.pushResponse({201, R"({"status": 201})", ""});
    client.pushResponse({500, "boom", ""});

    std::vector<HttpResponse> answers;
    auto keep = [&](const HttpResponse& r) { answers.push_back(r); };
    client.send(get("http://a/1"), keep);
    client.send(get("http://a/2"), keep);
    client.send(get("http://a/3"), keep);
    EXPECT_TRUE(answers.empty()) << "answers never arrive inside send()";

    queue.drain();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].statusCode, 201);
    EXPECT_EQ(answers[0].body, R"({"status": 201})");
    // succeeded() tells whether an answer came at all, not whether its status is a good one.
    EXPECT_TRUE(answers[1].succeeded()) << "a 500 is still an answer";
    // Two responses were queued for three requests, so the third gets the fallback: status 0 and
    // an error text.
    EXPECT_EQ(answers[2].statusCode, 0);
    EXPECT_EQ(answers[2].error, "no network client");
    EXPECT_FALSE(answers[2].succeeded());

    auto sent = client.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].url, "http://a/2");
    client.clear();
    EXPECT_TRUE(client.requests().empty());
}

TEST(ScriptedHttpClient, AnswersOfADestroyedClientAreDropped) {
    MainThreadQueue queue;
    bool answered = false;
    {
        ScriptedHttpClient client(queue);
        // The client goes out of scope with this answer still pending, and the later drain must
        // not deliver it.
        client.send(get("http://a/"), [&](const HttpResponse&) { answered = true; });
    }
    queue.drain();
    EXPECT_FALSE(answered);
}

TEST(HttpClient, DefaultClientIsOfflineAndAnswersThroughTheMainThreadQueue) {
    // Null puts the default client in place, so a client set earlier cannot answer here.
    HttpClient::setInstance(nullptr);
    std::vector<HttpResponse> answers;
    HttpClient::getInstance().send(get("http://example.invalid/"),
                                   [&](const HttpResponse& r) { answers.push_back(r); });
    EXPECT_TRUE(answers.empty());
    // The default client is not tied to a local queue, so the global one has to be drained.
    MainThreadQueue::getInstance().drain();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].statusCode, 0);
    EXPECT_EQ(answers[0].error, "no network client");
}
