/*
 * Each request is kept in pending_ under a fresh id until the page answers with that id. The entry
 * is then removed and its handler posted to the main-thread queue, with either the body or an
 * error message.
 */
#include "engine/backends/web/WebHttpClient.h"

#include "engine/base/MainThreadQueue.h"

namespace engine {

WebHttpClient::~WebHttpClient() {
    *alive_ = false;
    // Handlers already queued share the flag cleared above and will skip themselves; this loop
    // stops the requests that are still unanswered.
    for (auto& [id, p] : pending_) port_.abort(id);
}

void WebHttpClient::send(HttpRequest request, ResponseHandler onResponse) {
    if (request.timeoutSeconds <= 0) request.timeoutSeconds = HttpRequest::DefaultTimeoutSeconds;
    unsigned id = nextId_++;
    // Stored before the fetch starts, so that an answer that comes at once still finds its entry.
    pending_[id] = Pending{std::move(onResponse), request.maxResponseBytes,
                           std::string(methodName(request.method)) + " " + urlWithoutCredentials(request.url)};
    port_.fetch(id, request);
}

void WebHttpClient::answered(unsigned id, int status, std::string body, std::string error) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending p = std::move(it->second);
    // Once erased, a second answer with the same id is dropped above.
    pending_.erase(it);
    HttpResponse response;
    // A body of exactly maxBytes passes; with a limit of 10, an 11-byte body is reported as an
    // error.
    if (error.empty() && body.size() > p.maxBytes) {
        response.error = p.where + ": the answer is larger than " + std::to_string(p.maxBytes) + " bytes";
    } else if (!error.empty() || status <= 0) {
        response.error = p.where + ": " + (error.empty() ? "no answer" : error);
    } else {
        response.statusCode = status;
        response.body = std::move(body);
    }
    // Handlers run in the frame loop, never inside the page's event that brought the answer.
    MainThreadQueue::getInstance().post(
        [alive = alive_, handler = std::move(p.handler), response = std::move(response)] {
            if (*alive && handler) handler(response);
        });
}

}  // namespace engine
