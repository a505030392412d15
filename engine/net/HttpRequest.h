#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

// One HTTP request. The basic-auth fields travel only in the Authorization header: clients keep
// them out of log lines, error texts and URLs, so put credentials here and never into `url`.
struct HttpRequest {
    std::string url;
    HttpMethod method = HttpMethod::Get;
    std::vector<std::string> headers;  // each "Name: value"
    std::string body;                  // sent with Post
    // Limit of the connection phase and, separately, of the whole request. A non-positive value
    // means DefaultTimeoutSeconds, so that no request can hold the network thread for ever.
    double timeoutSeconds = DefaultTimeoutSeconds;
    std::string basicAuthUser;  // empty: no Authorization header
    std::string basicAuthPassword;
    // A longer answer fails instead of growing without bound.
    std::size_t maxResponseBytes = DefaultMaxResponseBytes;

    static constexpr double DefaultTimeoutSeconds = 30.0;
    static constexpr std::size_t DefaultMaxResponseBytes = 16u << 20;
};

const char* methodName(HttpMethod method);

// The URL with any "user:password@" removed, for log lines and error texts.
std::string urlWithoutCredentials(const std::string& url);

}  // namespace engine
