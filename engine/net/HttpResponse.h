#pragma once

#include <string>

namespace engine {

// What came back. A non-2xx status is still an answer: succeeded() means only that an HTTP
// answer arrived, and the caller reads statusCode to judge it.
struct HttpResponse {
    int statusCode = 0;  // 0 when no complete HTTP answer arrived
    std::string body;
    std::string error;  // why no answer arrived; empty when one did

    bool succeeded() const { return statusCode != 0 && error.empty(); }
};

}  // namespace engine
