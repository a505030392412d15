/*
 * Each send is recorded and paired with an answer under the mutex, then the handler is posted to
 * the queue with its own copy of that answer. The mutex guards the requests, the queued answers
 * and the fallback, so scripting and sending may happen on different threads.
 */
#include "engine/backends/headless/ScriptedHttpClient.h"

#include <utility>

namespace engine {

ScriptedHttpClient::ScriptedHttpClient(MainThreadQueue& queue)
    : queue_(queue), alive_(std::make_shared<std::atomic<bool>>(true)) {
    fallback_.error = "no network client";
}

// Answers still queued must not run once their client is gone, as with the real client.
ScriptedHttpClient::~ScriptedHttpClient() {
    *alive_ = false;
}

void ScriptedHttpClient::send(HttpRequest request, ResponseHandler onResponse) {
    HttpResponse response;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(std::move(request));
        if (responses_.empty()) {
            // The fallback is copied, not moved, because it answers every further request too.
            response = fallback_;
        } else {
            response = std::move(responses_.front());
            responses_.pop_front();
        }
    }
    // A request without a handler has still used up its queued answer.
    if (!onResponse) return;
    // The job shares ownership of the flag, so it can read it after the client is destroyed.
    queue_.post([alive = alive_, onResponse = std::move(onResponse), response = std::move(response)] {
        if (*alive) onResponse(response);
    });
}

void ScriptedHttpClient::pushResponse(HttpResponse response) {
    std::lock_guard<std::mutex> lock(mutex_);
    responses_.push_back(std::move(response));
}

void ScriptedHttpClient::setFallback(HttpResponse response) {
    std::lock_guard<std::mutex> lock(mutex_);
    fallback_ = std::move(response);
}

std::vector<HttpRequest> ScriptedHttpClient::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void ScriptedHttpClient::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
    responses_.clear();
}

}  // namespace engine
