/*
 * Converts one stored value to the int, bool or string a caller asks for. Each reader switches on
 * kind and looks only at the member that kind fills. For int and bool, a text is trimmed and tried
 * as a word first, then as a number. An empty optional means the value cannot be read as that
 * type, which is different from a zero, false or empty result.
 */
#include "engine/store/StoredValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/base/NumberText.h"
#include <system_error>

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
    const char* space = " \t\r\n";
    size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// NaN and infinities go first, because casting them to int is undefined. Truncation comes before
// the range check, so 2147483647.9 still gives 2147483647 while 2147483648.0 gives nothing.
std::optional<int> toInt(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    double t = std::trunc(d);
    if (t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(t);
}

std::optional<int> toInt(long long i) {
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
}

// A text that is wholly one number ("12", " -3 ", "2.5"); anything else is unreadable.
std::optional<double> parseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    const char* end = s.data() + s.size();
    long long i = 0;
    // from_chars stops at the first character it cannot use, so p == end demands the whole text.
    // "2.5" stops at the dot and goes on to parseDouble, as does an integer too long for long
    // long.
    auto [p, ec] = std::from_chars(s.data(), end, i);
    if (ec == std::errc() && p == end) return static_cast<double>(i);
    std::optional<double> d = parseDouble(s);
    if (d && std::isfinite(*d)) return d;
    return std::nullopt;
}

// Only a is folded, and only A to Z, so lowerCase must already be in lower case.
bool equalsNoCase(std::string_view a, std::string_view lowerCase) {
    if (a.size() != lowerCase.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != lowerCase[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<int> StoredValue::asInt() const {
    switch (kind) {
        case Kind::Integer:
            return toInt(integer);
        case Kind::Real:
            return toInt(real);
        case Kind::Text: {
            std::string_view s = trim(text);
            if (equalsNoCase(s, "true")) return 1;
            if (equalsNoCase(s, "false")) return 0;
            // Going through double loses nothing here, since a double holds every 32-bit int
            // exactly.
            if (auto d = parseNumber(s)) return toInt(*d);
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

std::optional<bool> StoredValue::asBool() const {
    switch (kind) {
        case Kind::Integer:
            return integer != 0;
        case Kind::Real:
            // No truncation, so 0.5 is true here although asInt reads it as 0.
            return real != 0;
        case Kind::Text: {
            std::string_view s = trim(text);
            if (equalsNoCase(s, "true") || equalsNoCase(s, "yes")) return true;
            if (equalsNoCase(s, "false") || equalsNoCase(s, "no")) return false;
            if (auto d = parseNumber(s)) return *d != 0;
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

std::optional<std::string> StoredValue::asString() const {
    switch (kind) {
        case Kind::Integer:
            return std::to_string(integer);
        case Kind::Real:
            return shortestText(real);
        case Kind::Text:
        case Kind::Blob:
            return text;
        default:
            return std::nullopt;
    }
}

}  // namespace engine
