#include "engine/net/HttpClient.h"

#include "engine/backends/headless/ScriptedHttpClient.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {

namespace {
std::unique_ptr<HttpClient>& slot() {
    // Clients post to the main-thread queue until they are destroyed; creating the queue first
    // makes it outlive the client at exit.
    MainThreadQueue::getInstance();
    static std::unique_ptr<HttpClient> instance;
    return instance;
}
}  // namespace

HttpClient& HttpClient::getInstance() {
    // A scripted client with no answers queued is the offline client.
    if (!slot()) slot() = std::make_unique<ScriptedHttpClient>();
    return *slot();
}

void HttpClient::setInstance(std::unique_ptr<HttpClient> client) {
    slot() = std::move(client);
}

}  // namespace engine
