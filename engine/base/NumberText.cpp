#include "engine/base/NumberText.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isNanChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool equalsNoCase(std::string_view a, std::string_view lowerCase) {
    if (a.size() != lowerCase.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != lowerCase[i]) return false;
    }
    return true;
}

bool isSpecialWord(std::string_view s) {
    if (equalsNoCase(s, "inf") || equalsNoCase(s, "infinity") || equalsNoCase(s, "nan")) return true;
    if (s.size() < 5 || !equalsNoCase(s.substr(0, 4), "nan(") || s.back() != ')') return false;
    for (char c : s.substr(4, s.size() - 5))
        if (!isNanChar(c)) return false;
    return true;
}

// Skips digits from i; returns how many there were.
size_t skipDigits(std::string_view s, size_t& i) {
    size_t start = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    return i - start;
}

// Whether the whole text is one number in from_chars' general format. strtod alone would also
// take blanks, '+', hexadecimal and the locale's decimal point.
bool isWholeNumber(std::string_view s) {
    if (!s.empty() && s[0] == '-') s.remove_prefix(1);
    if (s.empty()) return false;
    if (!isDigit(s[0]) && s[0] != '.') return isSpecialWord(s);
    size_t i = 0;
    size_t digits = skipDigits(s, i);
    if (i < s.size() && s[i] == '.') {
        ++i;
        digits += skipDigits(s, i);
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (skipDigits(s, i) == 0) return false;
    }
    return i == s.size();
}

locale_t cLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

double readC(const std::string& text, double) { return strtod_l(text.c_str(), nullptr, cLocale()); }
float readC(const std::string& text, float) { return strtof_l(text.c_str(), nullptr, cLocale()); }

template <typename T>
std::optional<T> parse(std::string_view text) {
    if (!isWholeNumber(text)) return std::nullopt;
    return readC(std::string(text), T());
}

// Significant digits d1 d2 … dn of a value d1.d2…dn × 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The positive value correctly rounded to `precision` significant digits, by printf.
Decimal rounded(double v, int precision) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    Decimal d;
    const char* p = buf;
    // The point between the digits is the locale's; only the digits and the exponent count.
    for (; *p && *p != 'e'; ++p)
        if (isDigit(*p)) d.digits += *p;
    d.exponent = *p ? std::atoi(p + 1) : 0;
    return d;
}

void dropTrailingZeros(Decimal& d) {
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

// The decimal one unit higher in the last digit ("19" → "2" one place up, "99" → "1" with the
// exponent raised).
Decimal oneUp(Decimal d) {
    size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        ++d.exponent;
    } else {
        ++d.digits[i - 1];
    }
    dropTrailingZeros(d);
    return d;
}

// The decimal one unit lower in the last digit; empty digits when there is none of this length.
Decimal oneDown(Decimal d) {
    size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '0') d.digits[--i] = '9';
    if (i == 0) return {};
    --d.digits[i - 1];
    if (d.digits[0] == '0') {
        if (d.digits.size() == 1) return {};
        d.digits.erase(d.digits.begin());
        d.digits.push_back('9');
        --d.exponent;
    }
    dropTrailingZeros(d);
    return d;
}

template <typename T>
bool readsBackAs(const Decimal& d, T v) {
    if (d.digits.empty()) return false;
    // An integer mantissa needs no decimal point: "123e-2".
    std::string text = d.digits + "e" + std::to_string(d.exponent - static_cast<int>(d.digits.size()) + 1);
    return readC(text, T()) == v;
}

// The fewest significant digits that read back as v (positive and finite).
template <typename T>
Decimal shortestDigits(T v, int maxDigits) {
    for (int precision = 1; precision < maxDigits; ++precision) {
        Decimal d = rounded(static_cast<double>(v), precision);
        if (readsBackAs(d, v)) return d;
        // Just above a power of two the gap to the next value below is half the gap above, so the
        // nearest decimal of this length can miss while its neighbour on the other side reads back.
        for (const Decimal& n : {oneUp(d), oneDown(d)})
            if (n.digits.size() <= static_cast<size_t>(precision) && readsBackAs(n, v)) return n;
    }
    Decimal d = rounded(static_cast<double>(v), maxDigits);
    dropTrailingZeros(d);
    return d;
}

std::string zeros(int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), '0'); }

// The plain text of a number with a fraction.
std::string plainText(const Decimal& d) {
    if (d.exponent >= 0) {
        size_t whole = static_cast<size_t>(d.exponent) + 1;
        return d.digits.substr(0, whole) + "." + d.digits.substr(whole);
    }
    return "0." + zeros(-d.exponent - 1) + d.digits;
}

std::string scientificText(const Decimal& d) {
    std::string out = d.digits.substr(0, 1);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    out += d.exponent < 0 ? "e-" : "e+";
    int e = std::abs(d.exponent);
    if (e < 10) out += '0';
    out += std::to_string(e);
    return out;
}

// A whole number written out in full: of the plain texts that read back, the nearest to the value
// ("1038085128192", not "1038085100000", which reads back as the same float).
std::string wholeNumberText(double v) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

template <typename T>
std::string shortest(T v, int maxDigits) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    std::string sign = std::signbit(v) ? "-" : "";
    if (std::isinf(v)) return sign + "inf";
    if (v == 0) return sign + "0";
    Decimal d = shortestDigits(std::fabs(v), maxDigits);
    const bool whole = d.exponent >= static_cast<int>(d.digits.size()) - 1;
    std::string plain = whole ? wholeNumberText(std::fabs(static_cast<double>(v))) : plainText(d);
    std::string scientific = scientificText(d);
    return sign + (scientific.size() < plain.size() ? scientific : plain);
}

}  // namespace

std::optional<double> parseDouble(std::string_view text) { return parse<double>(text); }
std::optional<float> parseFloat(std::string_view text) { return parse<float>(text); }

std::string shortestText(double value) { return shortest(value, 17); }
std::string shortestText(float value) { return shortest(value, 9); }

}  // namespace engine
