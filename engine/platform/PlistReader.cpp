// Reading half of engine/platform/Plist.h.
//
// A reader for the subset of XML that property lists use, building Values straight from the bytes.
// A general DOM parser (pugixml) was measured first: building its tree and walking it cost more than
// the Values themselves and left the whole parse under twice as fast as libplist, so this reader
// goes without a tree. It still checks what makes XML well-formed where a mistake would change the
// data: matching end tags, references, comments, CDATA, the prolog and the DOCTYPE.
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Plist.h"
#include "engine/platform/PlistText.h"

namespace engine::plist {

namespace {

using text::isXmlSpace;
using text::quoted;
using text::trim;

// Deep enough for any real content, shallow enough that recursion (here and in Value's destructor)
// cannot exhaust the stack on hostile input.
constexpr int kMaxDepth = 256;

// Character classes for the scanning loops; a table lookup beats a chain of comparisons per byte.
enum : unsigned char { kSpace = 1, kNameEnd = 2, kTextSpecial = 4 };

// Built at compile time with one entry per byte value, so a lookup needs no range check. A byte
// can be in several classes: '\r' is 1 | 2 | 4 = 7 and '<' is 2 | 4 = 6. '\r' counts as special in
// text because line ends have to be normalised, which a plain copy of the bytes would not do.
constexpr std::array<unsigned char, 256> kClasses = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned char c : {' ', '\t', '\n', '\r'}) t[c] |= kSpace | kNameEnd;
    for (unsigned char c : {'>', '/', '<', '='}) t[c] |= kNameEnd;
    for (unsigned char c : {'<', '&', '\r'}) t[c] |= kTextSpecial;
    return t;
}();

// Error messages are built by appending; "literal" + std::string trips a false -Wrestrict in GCC 12.
template <typename... Parts>
std::string cat(const Parts&... parts) {
    // Each part has to convert to std::string_view, so callers pass numbers through std::to_string
    // first.
    std::string out;
    (out.append(std::string_view(parts)), ...);
    return out;
}

// The cast matters where char is signed: a UTF-8 byte above 0x7F would otherwise become a negative
// index into the table.
bool is(char c, unsigned char cls) {
    return kClasses[static_cast<unsigned char>(c)] & cls;
}

// An element's start tag as readStartTag found it. The name is a view into the document, so a Tag
// is good only while the parsed buffer exists.
struct Tag {
    std::string_view name;
    const char* start = nullptr;  // the '<', for line numbers
    bool empty = false;           // written as <name/>
};

// One step into the value tree, so an error can say where it is ("chapters/3/text").
struct PathStep {
    // Set for a dictionary step and null for an array step, in which case index is the part that
    // counts. It points at the key inside the map being filled.
    const std::string* key = nullptr;
    size_t index = 0;
};

// A recursive-descent reader that makes one forward pass: p_ moves from begin_ to end_ and each
// read method starts where the one before it stopped. A method that returns false has already put
// its message in error_, so callers just return at once. State is not reset between runs, so one
// Reader serves one document.
class Reader {
public:
    // Only a reference to the source name is kept, so the string has to outlive the Reader;
    // parse() builds and runs it within a single expression.
    Reader(std::string_view xml, const std::string& source)
        : begin_(xml.data()), p_(xml.data()), end_(xml.data() + xml.size()), source_(source) {}

    // The tree is built in place inside the result, so a failure halfway leaves part of it there.
    // It is replaced with an empty Value, and callers get either a whole document or none of it.
    // The error text is non-empty on failure, which is what ParseResult::ok() relies on.
    ParseResult run() {
        ParseResult result;
        if (!readDocument(result.value)) {
            result.value = Value();
            result.error = std::move(error_);
        }
        return result;
    }

private:
    // End means the container's end tag has been consumed already; Error means error_ has been
    // filled in.
    enum class Next { Child, End, Error };

    bool readDocument(Value& out) {
        // XML has no NUL, raw or as a reference, and a key holding one could never be written back.
        if (const void* nul = std::memchr(p_, '\0', static_cast<size_t>(end_ - p_)))
            return failAt(static_cast<const char*>(nul),
                          "unexpected NUL byte (a property list is UTF-8 text)");
        // A UTF-8 byte order mark is skipped here because it is not XML whitespace and would
        // otherwise be reported as text before the root element.
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        Tag root;
        // The prolog: declarations, comments and a DOCTYPE are skipped until a '<' that opens none
        // of these, which has to be the root's start tag.
        for (;;) {
            skipSpace();
            if (p_ == end_) return failAt(p_, "expected a <plist> root element, found none");
            if (*p_ != '<')
                return failAt(p_, cat("expected a <plist> root element, found ", quoted(restOfLine())));
            if (startsWith("<?")) {
                if (!skipPast("<?", "?>", "processing instruction")) return false;
            } else if (startsWith("<!--")) {
                if (!skipPast("<!--", "-->", "comment")) return false;
            } else if (startsWith("<!DOCTYPE")) {
                if (!skipDoctype()) return false;
            } else {
                if (!readStartTag(root)) return false;
                break;
            }
        }
        if (root.name != "plist")
            return failAt(root.start, cat("expected a <plist> root element, found <", root.name, ">"));
        if (root.empty) return failAt(root.start, "expected a value in <plist>, found none");
        Tag valueTag;
        Next next = nextChild(root, valueTag);
        if (next == Next::Error) return false;
        if (next == Next::End) return failAt(root.start, "expected a value in <plist>, found none");
        if (!readValue(valueTag, 0, out)) return false;
        Tag extra;
        // The second call is expected to return End, and it is also what consumes </plist>. Any
        // further element is an error, since the result can hold just one value.
        next = nextChild(root, extra);
        if (next == Next::Error) return false;
        if (next == Next::Child)
            return failAt(extra.start,
                          cat("expected one value in <plist>, found a second <", extra.name, ">"));
        for (;;) {
            skipSpace();
            if (p_ == end_) return true;
            if (startsWith("<?")) {
                if (!skipPast("<?", "?>", "processing instruction")) return false;
            } else if (startsWith("<!--")) {
                if (!skipPast("<!--", "-->", "comment")) return false;
            } else {
                return failAt(p_, cat("expected nothing after </plist>, found ", quoted(restOfLine())));
            }
        }
    }

    // On entry p_ is just past the value's start tag; on success it is just past its end tag, or
    // has not moved for the <name/> form. The callers' loops depend on this to find the next
    // sibling.
    bool readValue(const Tag& tag, int depth, Value& out) {
        // The root value has depth 0 and each container adds one, so 257 nested arrays are
        // accepted (depths 0 to 256) and any value inside the innermost one is refused, scalars
        // included.
        if (depth > kMaxDepth)
            return failAt(tag.start, cat("nesting deeper than ", std::to_string(kMaxDepth), " levels"));
        std::string_view n = tag.name;
        if (n == "dict") return readDict(tag, depth, out);
        if (n == "array") return readArray(tag, depth, out);
        if (n == "string" || n == "date" || n == "data" || n == "integer" || n == "real") {
            std::string content;
            if (!readText(tag, content)) return false;
            if (n == "string") {
                out = Value(std::move(content));
            } else if (n == "date") {
                // Whitespace around a date is layout and is dropped, whereas a <string> above
                // keeps its whitespace exactly.
                out = Value(std::string(trim(content)));
            } else if (n == "data") {
                std::string bytes;
                if (!text::decodeBase64(content, bytes))
                    return failAt(tag.start, "expected base64 text in <data>");
                out = Value(std::move(bytes));
            } else if (n == "integer") {
                if (!text::parseInteger(content, out))
                    return failAt(tag.start, cat("expected a decimal integer in <integer>, found ",
                                                 quoted(trim(content))));
            } else if (!text::parseReal(content, out)) {
                return failAt(tag.start, cat("expected a number in <real>, found ", quoted(trim(content))));
            }
            return true;
        }
        // Both <true/> and <true></true> are accepted; readEmpty also lets whitespace and comments
        // through between the two tags.
        if (n == "true" || n == "false") {
            out = Value(n == "true");
            return readEmpty(tag);
        }
        // Reached for a <key> in an array or directly under <plist>. Inside a dictionary, readDict
        // consumes the keys itself and reports one standing in a value's place.
        if (n == "key") return failAt(tag.start, "unexpected <key> outside a <dict>");
        return failAt(tag.start,
                      cat("unknown element <", n,
                          ">, expected dict, array, string, integer, real, true, false, date or data"));
    }

    bool readDict(const Tag& tag, int depth, Value& out) {
        // Taken before the check for an empty tag, so that <dict/> gives an empty dictionary and
        // not an untouched Value.
        ValueMap& map = out.asValueMap();
        if (tag.empty) return true;
        for (;;) {
            Tag keyTag;
            Next next = nextChild(tag, keyTag);
            if (next == Next::End) return true;
            if (next == Next::Error) return false;
            if (keyTag.name != "key")
                return failAt(keyTag.start, cat("expected <key> in <dict>, found <", keyTag.name, ">"));
            std::string key;
            if (!readText(keyTag, key)) return false;
            // Parsing straight into the map's slot saves a move of every subtree; a repeated key keeps the
            // last value. Node-based maps keep the key's address, so the path can point at it.
            auto [slot, inserted] = map.try_emplace(std::move(key));
            // The slot of a repeated key still holds the earlier value. It is cleared first
            // because the new one is read in place and must not build on what is left there.
            if (!inserted) slot->second = Value();
            // Pushed before the value is looked for, so an error about a key without a value names
            // that key in its path too. The failing returns below leave the step on the stack; the
            // Reader is finished by then.
            path_.push_back({&slot->first, 0});
            Tag valueTag;
            next = nextChild(tag, valueTag);
            if (next == Next::Error) return false;
            // Two keys in a row, as in <key>a</key><key>b</key>, mean that the first has no value.
            // The error points at that first key, not at the tag where the problem was noticed.
            if (next == Next::End || valueTag.name == "key")
                return failAt(keyTag.start, cat("key ", quoted(slot->first), " has no value"));
            if (!readValue(valueTag, depth + 1, slot->second)) return false;
            path_.pop_back();
        }
    }

    bool readArray(const Tag& tag, int depth, Value& out) {
        ValueVector& vec = out.asValueVector();
        if (tag.empty) return true;
        for (;;) {
            Tag itemTag;
            Next next = nextChild(tag, itemTag);
            if (next == Next::End) return true;
            if (next == Next::Error) return false;
            // The size before the new item is added is its zero-based index, so the path
            // "chapters/3/text" goes through the fourth chapter.
            path_.push_back({nullptr, vec.size()});
            vec.emplace_back();
            // The reference to vec.back() holds during the recursion because nested containers
            // grow their own vectors; this one grows again only after the item is complete.
            if (!readValue(itemTag, depth + 1, vec.back())) return false;
            path_.pop_back();
        }
    }

    // The character data of an element that holds only text; comments inside are left out.
    bool readText(const Tag& tag, std::string& out) {
        if (tag.empty) return true;
        // Most content is one run of plain text followed by the end tag.
        const char* plain = p_;
        while (plain < end_ && !is(*plain, kTextSpecial)) ++plain;
        // The scan stops at '<', '&' or '\r', so reaching "</" means that nothing before it needs
        // decoding and the bytes can be copied as they are. In other cases p_ has not moved and
        // the loop below starts again from the beginning of the text.
        if (plain < end_ && *plain == '<' && plain + 1 < end_ && plain[1] == '/') {
            out.append(p_, static_cast<size_t>(plain - p_));
            p_ = plain;
            return readEndTag(tag);
        }
        // The slow path takes the text in pieces, each running up to the next '<'. What follows
        // that '<' decides: the end tag finishes, CDATA is added, comments and processing
        // instructions are dropped, and the pieces on both sides join up in out.
        for (;;) {
            const char* lt = static_cast<const char*>(std::memchr(p_, '<', static_cast<size_t>(end_ - p_)));
            if (!lt) return notClosed(tag);
            std::string why;
            size_t badAt = 0;
            if (!text::appendCharacterData(out, std::string_view(p_, static_cast<size_t>(lt - p_)), why,
                                           badAt))
                return failAt(p_ + badAt, why);
            p_ = lt;
            if (startsWith("</")) return readEndTag(tag);
            if (startsWith("<![CDATA[")) {
                const char* body = p_ + 9;
                if (!skipPast("<![CDATA[", "]]>", "CDATA section")) return false;
                // skipPast leaves p_ after the three bytes of "]]>", hence the - 3. For
                // <![CDATA[a&b]]> the body starts at offset 9 and p_ ends at 15, which gives the 3
                // bytes "a&b". References are left undecoded here, as XML requires; only line ends
                // are normalised.
                text::appendNormalisedLines(out, std::string_view(body, static_cast<size_t>(p_ - 3 - body)));
            } else if (startsWith("<!--")) {
                if (!skipPast("<!--", "-->", "comment")) return false;
            } else if (startsWith("<?")) {
                if (!skipPast("<?", "?>", "processing instruction")) return false;
            } else {
                // The child's tag is read just so the message can name it. If that tag is itself
                // malformed, readStartTag's own error is the one reported.
                Tag child;
                if (!readStartTag(child)) return false;
                return failAt(child.start,
                              cat("expected text in <", tag.name, ">, found element <", child.name, ">"));
            }
        }
    }

    bool readEmpty(const Tag& tag) {
        if (tag.empty) return true;
        Tag child;
        Next next = nextChild(tag, child, true);
        if (next == Next::Child)
            return failAt(child.start, cat("expected an empty <", tag.name, "/>, found <", child.name, ">"));
        return next == Next::End;
    }

    // Moves to the next child element of a container, past whitespace, comments and processing
    // instructions; End when the container's end tag has been read.
    Next nextChild(const Tag& container, Tag& child, bool mustBeEmpty = false) {
        for (;;) {
            skipSpace();
            if (p_ == end_) return notClosed(container), Next::Error;
            if (*p_ != '<') {
                const char* at = p_;
                const char* lt =
                    static_cast<const char*>(std::memchr(p_, '<', static_cast<size_t>(end_ - p_)));
                std::string_view stray =
                    trim(std::string_view(at, static_cast<size_t>((lt ? lt : end_) - at)));
                if (mustBeEmpty)
                    return failAt(at, cat("expected an empty <", container.name, "/>")), Next::Error;
                return failAt(at, cat("unexpected text ", quoted(stray), " in <", container.name, ">")),
                       Next::Error;
            }
            char second = p_ + 1 < end_ ? p_[1] : '\0';
            if (second == '/') return readEndTag(container) ? Next::End : Next::Error;
            if (second == '?') {
                if (!skipPast("<?", "?>", "processing instruction")) return Next::Error;
            } else if (second == '!') {
                // Between the children of a container a comment is the only "<!" construct
                // accepted; a CDATA section here would be stray text.
                if (!startsWith("<!--"))
                    return failAt(p_, cat("unexpected ", quoted(restOfLine()), " in <", container.name, ">")),
                           Next::Error;
                if (!skipPast("<!--", "-->", "comment")) return Next::Error;
            } else {
                return readStartTag(child) ? Next::Child : Next::Error;
            }
        }
    }

    // At '<': reads "<name attr='v'...>" or "<name/>". Attributes (plist's version) are checked and ignored.
    bool readStartTag(Tag& tag) {
        // The empty flag is only ever set to true below and not cleared, so callers have to pass a
        // freshly constructed Tag.
        tag.start = p_++;
        const char* name = p_;
        while (p_ < end_ && !is(*p_, kNameEnd)) ++p_;
        tag.name = std::string_view(name, static_cast<size_t>(p_ - name));
        if (tag.name.empty()) return failAt(tag.start, "expected an element name after '<'");
        for (;;) {
            skipSpace();
            if (p_ == end_) return failAt(tag.start, cat("<", tag.name, "> tag is not closed with '>'"));
            if (*p_ == '>') {
                ++p_;
                return true;
            }
            if (*p_ == '/') {
                if (end_ - p_ < 2 || p_[1] != '>') return failAt(p_, "expected '>' after '/'");
                p_ += 2;
                tag.empty = true;
                return true;
            }
            const char* attr = p_;
            while (p_ < end_ && !isXmlSpace(*p_) && *p_ != '=' && *p_ != '>' && *p_ != '/') ++p_;
            skipSpace();
            // Whitespace around '=' is allowed, as in version = "1.0". The last condition catches
            // a tag such as <plist ="1.0">, where the '=' has no name before it.
            if (p_ == end_ || *p_ != '=' || attr == p_)
                return failAt(attr, cat("malformed attribute in <", tag.name, ">"));
            ++p_;
            skipSpace();
            if (p_ == end_ || (*p_ != '"' && *p_ != '\''))
                return failAt(attr, cat("expected a quoted attribute value in <", tag.name, ">"));
            // The value runs to the next quote of the kind that opened it, so a '>', a '/' or the
            // other kind of quote inside it does not end the tag.
            const char* close =
                static_cast<const char*>(std::memchr(p_ + 1, *p_, static_cast<size_t>(end_ - p_ - 1)));
            if (!close) return failAt(attr, cat("attribute value in <", tag.name, "> is not closed"));
            p_ = close + 1;
        }
    }

    // At "</": the end tag must close the element that is open.
    bool readEndTag(const Tag& open) {
        const char* at = p_;
        // The usual case, "</name>" right away, is checked inline; anything else takes the careful path.
        size_t n = open.name.size();
        // An end tag takes n + 3 bytes: "</", the name and ">". For "dict" that is 7 bytes with
        // '>' at index 6. The length test comes first so that neither this lookup nor the loop
        // below reads past the end.
        if (static_cast<size_t>(end_ - p_) >= n + 3 && p_[n + 2] == '>') {
            size_t i = 0;
            while (i < n && p_[i + 2] == open.name[i]) ++i;
            if (i == n) {
                p_ += n + 3;
                return true;
            }
        }
        // Gets here for "</dict >", which is accepted, and for a wrong or cut-off tag, which is
        // reported with the line where the open element began.
        p_ += 2;
        const char* name = p_;
        while (p_ < end_ && !isXmlSpace(*p_) && *p_ != '>' && *p_ != '<') ++p_;
        std::string_view closing(name, static_cast<size_t>(p_ - name));
        skipSpace();
        if (closing != open.name || p_ == end_ || *p_ != '>')
            return failAt(at, cat("expected </", open.name, "> closing the element opened on line ",
                                  std::to_string(lineAt(open.start)), ", found ", quoted(restOfLine(at))));
        ++p_;
        return true;
    }

    bool skipDoctype() {
        const char* at = p_;
        int brackets = 0;
        // Starts after the 9 bytes of "<!DOCTYPE". Quoted strings are jumped over whole, so a '>'
        // or bracket in an identifier does not count, and a '>' inside [...] belongs to a
        // declaration there and does not end the DOCTYPE. Nothing in it is interpreted.
        for (p_ += 9; p_ < end_; ++p_) {
            char c = *p_;
            if (c == '"' || c == '\'') {
                const char* close =
                    static_cast<const char*>(std::memchr(p_ + 1, c, static_cast<size_t>(end_ - p_ - 1)));
                if (!close) break;
                p_ = close;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                ++p_;
                return true;
            }
        }
        return failAt(at, "<!DOCTYPE is not closed");
    }

    // At an opener such as "<!--": moves past the terminator.
    bool skipPast(std::string_view opener, std::string_view terminator, const char* what) {
        const char* at = p_;
        // The search begins after the opener, so the two cannot share characters: "<!-->" does not
        // count as a closed comment.
        std::string_view rest(p_ + opener.size(), static_cast<size_t>(end_ - p_) - opener.size());
        size_t found = rest.find(terminator);
        if (found == std::string_view::npos) return failAt(at, cat(what, " is not closed"));
        p_ = rest.data() + found + terminator.size();
        return true;
    }

    // Reports the line of the start tag, since the end of the input says nothing about which
    // element was left open. Like failAt, it returns false.
    bool notClosed(const Tag& tag) { return failAt(tag.start, cat("<", tag.name, "> is never closed")); }

    void skipSpace() {
        while (p_ < end_ && is(*p_, kSpace)) ++p_;
    }

    bool startsWith(std::string_view s) const {
        return static_cast<size_t>(end_ - p_) >= s.size() && std::memcmp(p_, s.data(), s.size()) == 0;
    }

    std::string_view restOfLine(const char* from = nullptr) const {
        if (!from) from = p_;
        std::string_view rest(from, static_cast<size_t>(end_ - from));
        // Cuts at the line end or just after the first '>', whichever comes first, so "</b></a>"
        // gives "</b>". A '>' that is not found is handled separately because npos + 1 would wrap
        // to 0 and cut everything; an npos from the newline search simply loses to the other
        // bound.
        size_t cut = std::min(rest.find('\n'),
                              rest.find('>') == std::string_view::npos ? rest.size() : rest.find('>') + 1);
        return trim(rest.substr(0, cut));
    }

    int lineAt(const char* at) const {
        int line = 1;
        for (const char* p = begin_;
             (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(at - p)))); ++p)
            ++line;
        return line;
    }

    // Returns false so that callers can write return failAt(...). The path is taken from path_ as
    // it stands at this moment, which is why it has to be called before any step is popped. An
    // error inside a key's own text shows the path of the enclosing dictionary, as that key has
    // not been pushed yet.
    bool failAt(const char* at, const std::string& what) {
        error_ = cat(source_, ":", std::to_string(lineAt(at)), ": ", what);
        if (!path_.empty()) {
            std::string path;
            for (const PathStep& step : path_) {
                if (!path.empty()) path += '/';
                path += step.key ? *step.key : std::to_string(step.index);
            }
            error_ += cat(" (at ", quoted(path), ")");
        }
        return false;
    }

    // Stays at the start of the document, because lineAt counts from here.
    const char* begin_;
    const char* p_;
    const char* end_;
    const std::string& source_;
    std::string error_;
    // The keys and indexes leading to the value being read, pushed and popped by readDict and
    // readArray; empty while at the root.
    std::vector<PathStep> path_;
};

}  // namespace

// The strings in the resulting Value are copies, so the xml buffer may be released once this
// returns. The source name is used for error messages only; nothing is opened here.
ParseResult parse(std::string_view xml, const std::string& sourceName) {
    return Reader(xml, sourceName).run();
}

}  // namespace engine::plist
