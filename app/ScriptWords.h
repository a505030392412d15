#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace app {

// A script word read as a finite number; false when any of it is not.
inline bool parseReal(const std::string& word, double& value) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

// A script word read as a whole number that fits T; false when any of it is not.
template <typename T>
bool parseWhole(const std::string& word, T& value) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

}  // namespace app
