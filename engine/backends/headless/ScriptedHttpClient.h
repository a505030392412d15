#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/net/HttpClient.h"

namespace engine {

// The headless HTTP client: sends nothing, records each request and answers it with the next
// queued response, or with the fallback (status 0, "no network client") when none is queued.
// Answers take the same road as a real client's, through the main-thread queue, so a caller
// sees them at the next drain and never inside send().
class ScriptedHttpClient : public HttpClient {
public:
    explicit ScriptedHttpClient(MainThreadQueue& queue = MainThreadQueue::getInstance());
    ~ScriptedHttpClient() override;

    void send(HttpRequest request, ResponseHandler onResponse) override;

    // Queues the answer to the next request that has none yet.
    void pushResponse(HttpResponse response);
    // The answer once the queue is empty.
    void setFallback(HttpResponse response);

    // The requests sent so far, in order, credentials included: tests check what would be sent.
    std::vector<HttpRequest> requests() const;
    // Forgets recorded requests and queued answers; the fallback stays.
    void clear();

private:
    MainThreadQueue& queue_;
    std::shared_ptr<std::atomic<bool>> alive_;
    mutable std::mutex mutex_;
    std::vector<HttpRequest> requests_;
    std::deque<HttpResponse> responses_;
    HttpResponse fallback_;
};

}  // namespace engine
