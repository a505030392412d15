#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "engine/base/NumberText.h"

namespace app {

// A script word read as a finite number; false when any of it is not.
inline bool parseReal(const std::string& word, double& value) {
    std::optional<double> parsed = engine::parseDouble(word);
    if (!parsed || !std::isfinite(*parsed)) return false;
    value = *parsed;
    return true;
}

// A script word read as a whole number that fits T; false when any of it is not.
template <typename T>
bool parseWhole(const std::string& word, T& value) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

}  // namespace app
