// Reading half of engine/platform/Plist.h.
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <locale.h>
#include <pugixml.hpp>

#include "engine/platform/Plist.h"

namespace engine::plist {

namespace {

// parse_ws_pcdata_single keeps the text of <string> </string>, which the default options would drop;
// whitespace between elements still vanishes. Comments, processing instructions and the DOCTYPE are skipped.
constexpr unsigned kParseOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_ws_pcdata_single;

// Deep enough for any real content, shallow enough that recursion (here and in Value's destructor)
// cannot exhaust the stack on hostile input.
constexpr int kMaxDepth = 256;

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isXmlSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isXmlSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool isBlank(std::string_view s) {
    return trim(s).empty();
}

// from_chars takes no '+', which Apple writes before "infinity"; "+-1" stays malformed.
std::string_view unplussed(std::string_view s) {
    if (s.size() >= 2 && s[0] == '+' && s[1] != '-') s.remove_prefix(1);
    return s;
}

bool isText(pugi::xml_node n) {
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

std::string quoted(std::string_view s) {
    constexpr size_t kMax = 40;
    std::string out = "\"";
    out.append(s.substr(0, kMax));
    if (s.size() > kMax) out += "...";
    out += '"';
    return out;
}

int base64Digit(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Apple's writers wrap the base64 text in lines indented with tabs; padding may be left out.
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
    if (count == 1) return false;
    if (count == 2) out.push_back(static_cast<char>(bits >> 4));
    if (count == 3) {
        out.push_back(static_cast<char>(bits >> 10));
        out.push_back(static_cast<char>(bits >> 2));
    }
    return true;
}

// strtod in the C locale whatever the process locale is, for the values from_chars will not give.
double strtodC(std::string_view text) {
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, c);
}

class Reader {
public:
    Reader(std::string_view xml, const std::string& source) : xml_(xml), source_(source) {}

    ParseResult run() {
        ParseResult result;
        pugi::xml_document doc;
        pugi::xml_parse_result parsed =
            doc.load_buffer(xml_.data(), xml_.size(), kParseOptions, pugi::encoding_utf8);
        if (!parsed) {
            result.error = source_ + ":" + std::to_string(lineAt(parsed.offset)) + ": " + describe(parsed);
            return result;
        }
        if (readDocument(doc, result.value)) return result;
        result.value = Value();
        result.error = std::move(error_);
        return result;
    }

private:
    bool readDocument(const pugi::xml_document& doc, Value& out) {
        pugi::xml_node root;
        for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) continue;
            if (root)
                return fail(n, "expected one root element, found a second <" + std::string(n.name()) + ">");
            root = n;
        }
        if (!root) return failAtLine(1, "expected a <plist> root element, found none");
        if (std::strcmp(root.name(), "plist") != 0)
            return fail(root, "expected a <plist> root element, found <" + std::string(root.name()) + ">");
        pugi::xml_node valueNode;
        for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
            if (isText(n)) {
                if (!isBlank(n.value()))
                    return fail(n, "unexpected text " + quoted(trim(n.value())) + " in <plist>");
                continue;
            }
            if (n.type() != pugi::node_element) continue;
            if (valueNode)
                return fail(n,
                            "expected one value in <plist>, found a second <" + std::string(n.name()) + ">");
            valueNode = n;
        }
        if (!valueNode) return fail(root, "expected a value in <plist>, found none");
        return readValue(valueNode, 0, out);
    }

    bool readValue(pugi::xml_node node, int depth, Value& out) {
        if (depth > kMaxDepth)
            return fail(node, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        const char* name = node.name();
        switch (name[0]) {
            case 'd':
                if (std::strcmp(name, "dict") == 0) return readDict(node, depth, out);
                if (std::strcmp(name, "date") == 0) return readString(node, out, true);
                if (std::strcmp(name, "data") == 0) return readData(node, out);
                break;
            case 'a':
                if (std::strcmp(name, "array") == 0) return readArray(node, depth, out);
                break;
            case 's':
                if (std::strcmp(name, "string") == 0) return readString(node, out, false);
                break;
            case 'i':
                if (std::strcmp(name, "integer") == 0) return readInteger(node, out);
                break;
            case 'r':
                if (std::strcmp(name, "real") == 0) return readReal(node, out);
                break;
            case 't':
                if (std::strcmp(name, "true") == 0) return readBool(node, true, out);
                break;
            case 'f':
                if (std::strcmp(name, "false") == 0) return readBool(node, false, out);
                break;
            case 'k':
                if (std::strcmp(name, "key") == 0) return fail(node, "unexpected <key> outside a <dict>");
                break;
        }
        return fail(node, "unknown element <" + std::string(name) +
                              ">, expected dict, array, string, integer, real, true, false, date or data");
    }

    bool readDict(pugi::xml_node node, int depth, Value& out) {
        ValueMap& map = out.asValueMap();
        for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) {
                if (!allowGap(n, "<dict>")) return false;
                continue;
            }
            if (std::strcmp(n.name(), "key") != 0)
                return fail(n, "expected <key> in <dict>, found <" + std::string(n.name()) + ">");
            std::string key;
            if (!textOf(n, key)) return false;
            pugi::xml_node valueNode = n.next_sibling();
            for (; valueNode && valueNode.type() != pugi::node_element; valueNode = valueNode.next_sibling())
                if (!allowGap(valueNode, "<dict>")) return false;
            if (!valueNode || std::strcmp(valueNode.name(), "key") == 0)
                return fail(n, "key " + quoted(key) + " has no value");
            // Parsing straight into the map's slot saves a move of every subtree; a repeated key keeps the
            // last value.
            Value& slot = map[std::move(key)];
            slot = Value();
            if (!readValue(valueNode, depth + 1, slot)) return false;
            n = valueNode;
        }
        return true;
    }

    bool readArray(pugi::xml_node node, int depth, Value& out) {
        ValueVector& vec = out.asValueVector();
        for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) {
                if (!allowGap(n, "<array>")) return false;
                continue;
            }
            vec.emplace_back();
            if (!readValue(n, depth + 1, vec.back())) return false;
        }
        return true;
    }

    bool readString(pugi::xml_node node, Value& out, bool trimmed) {
        std::string text;
        if (!textOf(node, text)) return false;
        out = trimmed ? Value(std::string(trim(text))) : Value(std::move(text));
        return true;
    }

    bool readData(pugi::xml_node node, Value& out) {
        std::string text;
        if (!textOf(node, text)) return false;
        std::string bytes;
        if (!decodeBase64(text, bytes)) return fail(node, "expected base64 text in <data>");
        out = Value(std::move(bytes));
        return true;
    }

    bool readInteger(pugi::xml_node node, Value& out) {
        std::string raw;
        if (!textOf(node, raw)) return false;
        std::string_view text = trim(raw);
        std::string_view digits = unplussed(text);
        int64_t v = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (digits.empty() || ptr != digits.data() + digits.size())
            return fail(node, "expected a decimal integer in <integer>, found " + quoted(text));
        if (ec == std::errc() && v >= INT32_MIN && v <= INT32_MAX) {
            out = Value(static_cast<int>(v));
        } else if (ec == std::errc()) {
            out = Value(static_cast<double>(v));
        } else {
            out = Value(strtodC(digits));
        }
        return true;
    }

    bool readReal(pugi::xml_node node, Value& out) {
        std::string raw;
        if (!textOf(node, raw)) return false;
        std::string_view text = trim(raw);
        std::string_view number = unplussed(text);
        double v = 0;
        auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
        bool whole = !number.empty() && ptr == number.data() + number.size();
        if (whole && ec == std::errc::result_out_of_range) {
            v = strtodC(number);
        } else if (!whole || ec != std::errc()) {
            return fail(node, "expected a number in <real>, found " + quoted(text));
        }
        out = Value(v);
        return true;
    }

    bool readBool(pugi::xml_node node, bool v, Value& out) {
        for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_element || (isText(n) && !isBlank(n.value())))
                return fail(node, std::string("expected an empty <") + node.name() + "/>");
        }
        out = Value(v);
        return true;
    }

    // Text of an element with no element children; text split by comments or CDATA sections is joined.
    bool textOf(pugi::xml_node node, std::string& out) {
        pugi::xml_node first = node.first_child();
        if (!first) return true;
        if (isText(first) && !first.next_sibling()) {
            out = first.value();
            return true;
        }
        for (pugi::xml_node n = first; n; n = n.next_sibling()) {
            if (isText(n)) {
                out += n.value();
            } else if (n.type() == pugi::node_element) {
                return fail(n, "expected text in <" + std::string(node.name()) + ">, found element <" +
                                   n.name() + ">");
            }
        }
        return true;
    }

    // Whitespace may sit between the values of a container; other text is an error.
    bool allowGap(pugi::xml_node n, const char* container) {
        if (isText(n) && !isBlank(n.value()))
            return fail(n, "unexpected text " + quoted(trim(n.value())) + " in " + container);
        return true;
    }

    // pugixml's own wording, with the text where it stopped so the author can find the spot.
    std::string describe(const pugi::xml_parse_result& parsed) const {
        if (parsed.status == pugi::status_no_document_element)
            return "expected a <plist> root element, found none";
        size_t at = std::min(static_cast<size_t>(std::max<ptrdiff_t>(parsed.offset, 0)), xml_.size());
        std::string_view rest = xml_.substr(at);
        if (parsed.status == pugi::status_end_element_mismatch && rest.find('<') == std::string_view::npos)
            return "malformed XML (an element is still open at the end of the input)";
        size_t tag = xml_.rfind('<', at);
        if (tag != std::string_view::npos && at - tag <= 40) rest = xml_.substr(tag);
        rest = rest.substr(
            0, std::min(rest.find('\n'),
                        rest.find('>') == std::string_view::npos ? rest.size() : rest.find('>') + 1));
        std::string what = std::string("malformed XML (") + parsed.description() + ")";
        if (!trim(rest).empty()) what += " near " + quoted(trim(rest));
        return what;
    }

    int lineAt(ptrdiff_t offset) const {
        size_t end = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), xml_.size());
        int line = 1;
        for (const char* p = xml_.data();
             (p = static_cast<const char*>(std::memchr(p, '\n', xml_.data() + end - p))); ++p)
            ++line;
        return line;
    }

    // Where the node sits in the value tree, e.g. "chapters/3/text"; built only when an error is reported.
    std::string pathOf(pugi::xml_node node) const {
        std::vector<std::string> parts;
        for (pugi::xml_node n = node; n && n.parent() && std::strcmp(n.parent().name(), "plist") != 0;
             n = n.parent()) {
            pugi::xml_node parent = n.parent();
            if (parent.type() != pugi::node_element) break;
            if (std::strcmp(parent.name(), "dict") == 0) {
                pugi::xml_node key = n;
                if (std::strcmp(n.name(), "key") != 0) {
                    key = n.previous_sibling();
                    while (key && key.type() != pugi::node_element) key = key.previous_sibling();
                }
                if (key && std::strcmp(key.name(), "key") == 0) parts.emplace_back(key.child_value());
            } else if (std::strcmp(parent.name(), "array") == 0) {
                int index = 0;
                for (pugi::xml_node s = n.previous_sibling(); s; s = s.previous_sibling())
                    if (s.type() == pugi::node_element) ++index;
                parts.push_back(std::to_string(index));
            }
        }
        std::string path;
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
            if (!path.empty()) path += '/';
            path += *it;
        }
        return path;
    }

    bool fail(pugi::xml_node at, const std::string& what) {
        std::string path = pathOf(at);
        error_ = source_ + ":" + std::to_string(lineAt(at.offset_debug())) + ": " + what;
        if (!path.empty()) error_ += " (at " + quoted(path) + ")";
        return false;
    }

    bool failAtLine(int line, const std::string& what) {
        error_ = source_ + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    std::string_view xml_;
    const std::string& source_;
    std::string error_;
};

}  // namespace

ParseResult parse(std::string_view xml, const std::string& sourceName) {
    return Reader(xml, sourceName).run();
}

}  // namespace engine::plist
