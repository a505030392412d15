#pragma once

#include <functional>
#include <memory>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {

// Sends HTTP requests off the main thread and answers on it. Every request gets exactly one
// answer, success or failure, delivered through MainThreadQueue (so inside the frame loop and
// never during send()), unless the client is destroyed first: a destroyed client answers nothing.
class HttpClient {
public:
    using ResponseHandler = std::function<void(const HttpResponse&)>;

    virtual ~HttpClient() = default;

    // The client in use. Until a real one is set it is an offline client that answers every
    // request with status 0 and the error "no network client".
    static HttpClient& getInstance();
    // Replaces the client in use (the old one is destroyed); null restores the offline client.
    static void setInstance(std::unique_ptr<HttpClient> client);

    // Safe from any thread.
    virtual void send(HttpRequest request, ResponseHandler onResponse) = 0;

protected:
    HttpClient() = default;
};

}  // namespace engine
