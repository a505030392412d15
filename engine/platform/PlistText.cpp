/*
 * Turns the text between property-list tags into strings, bytes and numbers, keeping no state
 * between calls. Character data is cut at each '&': the runs between references go through
 * line-end normalisation, while resolved references are appended directly and so escape it. The
 * number parsers trim the text and drop a leading plus before converting; base64 decoding skips
 * white space as it goes. Failure is a false return, after which the string functions may leave
 * partial output behind.
 */
#include "engine/platform/PlistText.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "engine/base/NumberText.h"

namespace engine::plist::text {

namespace {

// The caller has already ruled out surrogates and values past U+10FFFF, so nothing is checked
// here. The lead byte carries the sequence length and the top bits, each later byte six more:
// U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// "&#65;" or "&#x41;" without the '&' and ';'. Control characters other than NUL are accepted
// (our writer uses them in keys); NUL, surrogates and values past U+10FFFF are not characters.
bool appendCharacterReference(std::string& out, std::string_view ref) {
    ref.remove_prefix(1);  // '#'
    int base = 10;
    if (!ref.empty() && ref.front() == 'x') {
        base = 16;
        ref.remove_prefix(1);
    }
    uint32_t cp = 0;
    // Parsing into an unsigned type refuses a minus sign, and an overflow sets ec. The end must be
    // reached too, or "65x" would pass as 65. Missing digits, as in "&#;" or "&#x;", fail as well.
    auto [ptr, ec] = std::from_chars(ref.data(), ref.data() + ref.size(), cp, base);
    if (ref.empty() || ec != std::errc() || ptr != ref.data() + ref.size()) return false;
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    appendUtf8(out, cp);
    return true;
}

int base64Digit(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Numbers take no '+', which Apple writes before "infinity"; "+-1" stays malformed.
std::string_view unplussed(std::string_view s) {
    // Only one plus is dropped, so "++1" becomes "+1", which from_chars refuses.
    if (s.size() >= 2 && s[0] == '+' && s[1] != '-') s.remove_prefix(1);
    return s;
}

}  // namespace

std::string_view trim(std::string_view s) {
    while (!s.empty() && isXmlSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isXmlSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string quoted(std::string_view s) {
    constexpr size_t kMax = 40;
    std::string out = "\"";
    out.append(s.substr(0, kMax));
    if (s.size() > kMax) out += "...";
    out += '"';
    return out;
}

void appendNormalisedLines(std::string& out, std::string_view raw) {
    const char* p = raw.data();
    const char* end = p + raw.size();
    while (p < end) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
        if (!cr) {
            out.append(p, static_cast<size_t>(end - p));
            return;
        }
        out.append(p, static_cast<size_t>(cr - p));
        out += '\n';
        p = cr + 1;
        // CR LF has already given its one LF, so its second byte is skipped: "a\r\nb\rc" becomes
        // "a\nb\nc". The bound matters when the CR is the last byte.
        if (p < end && *p == '\n') ++p;
    }
}

bool appendCharacterData(std::string& out, std::string_view raw, std::string& error, size_t& errorAt) {
    const char* p = raw.data();
    const char* end = p + raw.size();
    // Most text has neither references nor CRs and is copied as it stands.
    if (!std::memchr(p, '&', raw.size())) {
        appendNormalisedLines(out, raw);
        return true;
    }
    while (p < end) {
        const char* amp = static_cast<const char*>(std::memchr(p, '&', static_cast<size_t>(end - p)));
        if (!amp) {
            appendNormalisedLines(out, std::string_view(p, static_cast<size_t>(end - p)));
            return true;
        }
        appendNormalisedLines(out, std::string_view(p, static_cast<size_t>(amp - p)));
        constexpr size_t kLongestReference = 12;  // "&#x10FFFF;" plus leading zeros
        // The search for ';' stops after 12 bytes, so a stray '&' is reported at once instead of
        // pairing with a semicolon far along in the text.
        size_t window = std::min(static_cast<size_t>(end - amp), kLongestReference);
        const char* semi = static_cast<const char*>(std::memchr(amp, ';', window));
        if (!semi) {
            errorAt = static_cast<size_t>(amp - raw.data());
            error = "malformed reference ";
            error += quoted(std::string_view(amp, window));
            error += ", expected &lt; &gt; &amp; &quot; &apos; or &#number;";
            return false;
        }
        errorAt = static_cast<size_t>(amp - raw.data());
        std::string_view ref(amp + 1, static_cast<size_t>(semi - amp - 1));
        // The result goes straight to out and is not scanned again, so "&amp;lt;" yields the text
        // "&lt;".
        if (ref == "lt") {
            out += '<';
        } else if (ref == "gt") {
            out += '>';
        } else if (ref == "amp") {
            out += '&';
        } else if (ref == "quot") {
            out += '"';
        } else if (ref == "apos") {
            out += '\'';
        } else if (!ref.empty() && ref.front() == '#') {
            if (!appendCharacterReference(out, ref)) {
                error = "invalid character reference &";
                error.append(ref) += ';';
                return false;
            }
        } else {
            error = "unknown entity &";
            error.append(ref) += ';';
            return false;
        }
        p = semi + 1;
    }
    return true;
}

bool decodeBase64(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (unsigned char c : text) {
        if (isXmlSpace(static_cast<char>(c))) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int d = base64Digit(c);
        // White space may follow padding but a digit may not: once '=' is seen, more data is
        // refused.
        if (d < 0 || padding) return false;
        bits = (bits << 6) | static_cast<uint32_t>(d);
        if (++count == 4) {
            out.push_back(static_cast<char>(bits >> 16));
            out.push_back(static_cast<char>(bits >> 8));
            out.push_back(static_cast<char>(bits));
            bits = 0;
            count = 0;
        }
    }
    // One leftover digit holds six bits, too few for a byte. Two hold 12, of which the low four
    // are dropped, and three hold 18, of which the low two are: "TQ" gives 19 * 64 + 16 = 1232,
    // and 1232 >> 4 is 77, 'M'.
    if (count == 1) return false;
    if (count == 2) out.push_back(static_cast<char>(bits >> 4));
    if (count == 3) {
        out.push_back(static_cast<char>(bits >> 10));
        out.push_back(static_cast<char>(bits >> 2));
    }
    return true;
}

bool parseInteger(std::string_view text, Value& out) {
    std::string_view digits = unplussed(trim(text));
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // On overflow from_chars still moves ptr past all the digits, and on text that is no number it
    // leaves ptr at the start, so this test refuses junk but lets oversized numbers through to the
    // last branch.
    if (digits.empty() || ptr != digits.data() + digits.size()) return false;
    // 2147483647 stays an int; 2147483648 becomes a double.
    if (ec == std::errc() && v >= INT32_MIN && v <= INT32_MAX) {
        out = Value(static_cast<int>(v));
    } else if (ec == std::errc()) {
        out = Value(static_cast<double>(v));
    } else {
        out = Value(parseDouble(digits).value_or(0));  // beyond 64 bits
    }
    return true;
}

bool parseReal(std::string_view text, Value& out) {
    std::string_view number = unplussed(trim(text));
    // Beyond the range of a double this gives the infinity or the zero.
    std::optional<double> v = parseDouble(number);
    if (!v) return false;
    out = Value(*v);
    return true;
}

}  // namespace engine::plist::text
