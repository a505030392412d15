#include "engine/net/HttpRequest.h"

namespace engine {

const char* methodName(HttpMethod method) {
    return method == HttpMethod::Post ? "POST" : "GET";
}

std::string urlWithoutCredentials(const std::string& url) {
    std::size_t scheme = url.find("://");
    std::size_t authorityStart = scheme == std::string::npos ? 0 : scheme + 3;
    std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string::npos) authorityEnd = url.size();
    // The last '@' ends the user information: an unescaped '@' may appear inside a password.
    std::size_t at = url.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at == std::string::npos || at < authorityStart || at >= authorityEnd) return url;
    return url.substr(0, authorityStart) + url.substr(at + 1);
}

}  // namespace engine
