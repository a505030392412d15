#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"

namespace engine {

// The page's fetch(): sends a request and, later, reports its answer by the id it was given.
class FetchPort {
public:
    virtual ~FetchPort() = default;
    virtual void fetch(unsigned id, const HttpRequest& request) = 0;
    virtual void abort(unsigned id) = 0;
};

// HTTP through the browser's fetch. The page has no threads: fetch runs in the browser and its
// answer arrives as an event of the page, which this client hands to the main-thread queue, so
// handlers run inside the frame loop as with the desktop's client. Answers larger than the
// request allows, and answers for requests this client no longer knows, are dropped; a destroyed
// client answers nothing and aborts what is still on the way.
class WebHttpClient : public HttpClient {
public:
    explicit WebHttpClient(FetchPort& port) : port_(port) {}
    ~WebHttpClient() override;

    void send(HttpRequest request, ResponseHandler onResponse) override;

    // From the page: the answer of request `id` (status 0 and an error when none arrived).
    void answered(unsigned id, int status, std::string body, std::string error);
    size_t pendingCount() const { return pending_.size(); }

private:
    struct Pending {
        ResponseHandler handler;
        size_t maxBytes;
        std::string where;  // method and URL without credentials, for messages
    };
    FetchPort& port_;
    std::map<unsigned, Pending> pending_;
    unsigned nextId_ = 1;
    // Tells queued answers whether this client still lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
