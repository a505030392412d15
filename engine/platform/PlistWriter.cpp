// Writing half of engine/platform/Plist.h.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/NumberText.h"
#include "engine/platform/Plist.h"

namespace engine::plist {

namespace {

constexpr const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// Length of the UTF-8 sequence at s[i] when it encodes a character XML 1.0 allows
// (#x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF]); 0 otherwise.
size_t xmlCharLength(std::string_view s, size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') ? 1 : 0;
    size_t len;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinForLength[len]) return 0;  // overlong form
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    if (cp == 0xFFFE || cp == 0xFFFF || cp > 0x10FFFF) return 0;
    return len;
}

bool isXmlText(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t n = xmlCharLength(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

void appendEscaped(std::string& out, std::string_view s) {
    size_t plain = 0;
    auto flush = [&](size_t upTo) {
        out.append(s.data() + plain, upTo - plain);
        plain = upTo + 1;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '<':
                flush(i);
                out += "&lt;";
                break;
            case '>':
                flush(i);
                out += "&gt;";
                break;  // keeps "]]>" out of the text
            case '&':
                flush(i);
                out += "&amp;";
                break;
            case '\r':
                flush(i);
                out += "&#13;";
                break;  // a raw CR would be read back as LF
            default:
                if (c < 0x20 && c != '\t' && c != '\n') {
                    // Only keys get here: strings with such characters are written as <data>. A key keeps
                    // them as character references, which our reader takes back exactly though strict
                    // XML 1.0 readers refuse them; NUL cannot be carried at all and becomes U+FFFD.
                    flush(i);
                    if (c == 0) {
                        out += "\xEF\xBF\xBD";
                    } else {
                        out += "&#";
                        out += std::to_string(c);
                        out += ';';
                    }
                }
        }
    }
    out.append(s.data() + plain, s.size() - plain);
}

void appendBase64(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                     static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 0) return;
    uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
}

// Apple spells the non-finite reals "nan", "+infinity" and "-infinity".
template <typename T>
void appendReal(std::string& out, T v) {
    if (std::isnan(v)) {
        out += "nan";
    } else if (std::isinf(v)) {
        out += v > 0 ? "+infinity" : "-infinity";
    } else {
        // Shortest text that reads back exactly; a float is shortened as a float, so 0.1f writes "0.1".
        out += shortestText(v);
    }
}

void indent(std::string& out, int depth) {
    out.append(static_cast<size_t>(depth), '\t');
}

void writeValue(std::string& out, const Value& v, int depth) {
    indent(out, depth);
    switch (v.getType()) {
        case Value::Type::Bool:
            out += v.asBool() ? "<true/>\n" : "<false/>\n";
            break;
        case Value::Type::Integer:
            out += "<integer>";
            out += std::to_string(v.asInt());
            out += "</integer>\n";
            break;
        case Value::Type::Float:
            out += "<real>";
            appendReal(out, v.asFloat());
            out += "</real>\n";
            break;
        case Value::Type::Double:
            out += "<real>";
            appendReal(out, v.asDouble());
            out += "</real>\n";
            break;
        case Value::Type::None:
            // A property list has no null; an empty string reads back with the same defaults.
            out += "<string></string>\n";
            break;
        case Value::Type::String: {
            std::string s = v.asString();
            if (isXmlText(s)) {
                out += "<string>";
                appendEscaped(out, s);
                out += "</string>\n";
            } else {
                // Control characters other than tab, LF and CR (and bytes that are not UTF-8) are not
                // allowed in XML 1.0 text, not even as character references. Such a string is written
                // as <data>, which our reader returns as the same string, and the file stays
                // well-formed for every XML reader (Apple's tools see data instead of a string).
                out += "<data>";
                appendBase64(out, s);
                out += "</data>\n";
            }
            break;
        }
        case Value::Type::Vector: {
            const ValueVector& vec = v.asValueVector();
            if (vec.empty()) {
                out += "<array/>\n";
                break;
            }
            out += "<array>\n";
            for (const Value& item : vec) writeValue(out, item, depth + 1);
            indent(out, depth);
            out += "</array>\n";
            break;
        }
        case Value::Type::Map: {
            const ValueMap& map = v.asValueMap();
            std::vector<const ValueMap::value_type*> entries;
            entries.reserve(map.size());
            // A null has no form in a property list; leaving the key out reads back as the same absent value.
            for (const auto& entry : map)
                if (!entry.second.isNull()) entries.push_back(&entry);
            if (entries.empty()) {
                out += "<dict/>\n";
                break;
            }
            std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
            out += "<dict>\n";
            for (const auto* entry : entries) {
                indent(out, depth + 1);
                out += "<key>";
                appendEscaped(out, entry->first);
                out += "</key>\n";
                writeValue(out, entry->second, depth + 1);
            }
            indent(out, depth);
            out += "</dict>\n";
            break;
        }
    }
}

}  // namespace

std::string write(const Value& root) {
    std::string out = kHeader;
    // The readers of our files expect a dictionary at the root, so a null root becomes an empty one.
    if (root.isNull()) {
        out += "<dict/>\n";
    } else {
        writeValue(out, root, 0);
    }
    out += "</plist>\n";
    return out;
}

}  // namespace engine::plist
