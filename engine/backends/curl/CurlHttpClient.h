#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/base/MainThreadQueue.h"
#include "engine/net/HttpClient.h"

namespace engine {

// HTTP over libcurl on one network thread that works through the requests in order. Redirects
// are not followed (a 3xx is the answer), only http and https are spoken, and every request is
// bounded by its timeout. Answers go to the given queue. Destroying the client aborts the
// request in progress, drops those not started and any answer not yet delivered, and joins the
// thread; no callback of this client runs after its destructor returns.
class CurlHttpClient : public HttpClient {
public:
    explicit CurlHttpClient(MainThreadQueue& queue = MainThreadQueue::getInstance());
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void send(HttpRequest request, ResponseHandler onResponse) override;

private:
    struct Job {
        HttpRequest request;
        ResponseHandler onResponse;
    };
    void run();
    HttpResponse perform(void* curl, const HttpRequest& request);

    MainThreadQueue& queue_;
    std::shared_ptr<std::atomic<bool>> alive_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;  // last: starts once everything it uses exists
};

}  // namespace engine
