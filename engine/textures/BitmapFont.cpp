/*
 * Parses the text of a bitmap font into a BitmapFont and answers lookups on it. BitmapFontParser
 * goes through the lines in order, each tag handler checking its fields and filling the font
 * directly; finish() then makes the checks that need the whole file, because lines may come in any
 * order. The first error ends the parse and the half-filled font is dropped, so a caller gets a
 * complete font or a message. load() adds the resolved path, from which the page pictures are
 * found later.
 */
#include "engine/textures/BitmapFont.h"

#include <charconv>
#include <map>
#include <optional>

#include "engine/platform/FileUtils.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// Far beyond any real font; keeps a damaged file from asking for absurd pages or pictures.
constexpr int kMaxPages = 64;
// Also bounds glyph positions, offsets and advances, so a sum such as x + width stays at 32768 or
// less and cannot overflow an int.
constexpr int kMaxPageSide = 16384;
constexpr long kMaxCodePoint = 0x10FFFF;

// Compares whole segments between slashes, so "pages/a..b.png" passes and "pages/../a.png" does
// not. Backslashes are refused because the split knows only '/'.
bool isPlainRelativeName(std::string_view name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// Reads one line at a time; the first problem found stops the parse.
class BitmapFontParser {
public:
    // source_ is a reference, so the caller's string must outlive the parser.
    BitmapFontParser(const std::string& source) : source_(source), font_(new BitmapFont()) {}

    BitmapFont::ParseResult run(std::string_view text) {
        // Drops a UTF-8 byte order mark; left in, it would become part of the first tag, and that
        // line would be skipped as unknown.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        size_t pos = 0;
        // The <= lets an empty text count as one empty line. On the last line end is text.size(),
        // so pos moves one past it and the loop ends.
        while (pos <= text.size() && error_.empty()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            // Lines may end in CR LF; a CR left here would stick to the last value and make a
            // number unreadable.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            ++lineNo_;
            parseLine(line);
            pos = end + 1;
        }
        if (error_.empty()) finish();
        if (!error_.empty()) return {nullptr, error_};
        return {font_, ""};
    }

private:
    using Fields = std::map<std::string, std::string, std::less<>>;

    void fail(const std::string& what, int line = 0) {
        if (!error_.empty()) return;
        error_ = source_ + ":" + std::to_string(line ? line : lineNo_) + ": " + what;
    }

    // Splits a line into its tag and fields, then hands them to the tag's handler: "char id=65
    // x=2" gives the tag "char" with id "65" and x "2". The split comes before the tag is looked
    // at, so a malformed field fails the parse even under a tag that is otherwise ignored.
    void parseLine(std::string_view line) {
        size_t i = 0;
        auto skipSpace = [&] {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        };
        skipSpace();
        size_t tagStart = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        tag_ = std::string(line.substr(tagStart, i - tagStart));
        if (tag_.empty()) return;
        Fields fields;
        for (;;) {
            skipSpace();
            if (i >= line.size()) break;
            size_t keyStart = i;
            while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
            // The '=' must follow the key directly; "x =2" is an error.
            if (i >= line.size() || line[i] != '=') {
                fail(tag_ + ": expected key=value, got \"" +
                     std::string(line.substr(keyStart, i - keyStart)) + "\"");
                return;
            }
            std::string key(line.substr(keyStart, i - keyStart));
            ++i;
            std::string value;
            if (i < line.size() && line[i] == '"') {
                // Quotes let a value hold spaces. There are no escapes: the next quote ends the
                // value.
                size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) {
                    fail(tag_ + ": field \"" + key + "\": the quoted value is not closed");
                    return;
                }
                value = std::string(line.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                size_t valueStart = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
                value = std::string(line.substr(valueStart, i - valueStart));
            }
            // When a key is repeated on a line, the last value wins.
            fields[key] = std::move(value);
        }
        if (tag_ == "info") {
            parseInfo(fields);
        } else if (tag_ == "common") {
            parseCommon(fields);
        } else if (tag_ == "page") {
            parsePage(fields);
        } else if (tag_ == "char") {
            parseChar(fields);
        } else if (tag_ == "kerning") {
            parseKerning(fields);
        }
        // "chars", "kernings" and tags of other tools carry nothing we need.
    }

    // An empty result means fail() has already been called, so callers just return. An absent
    // optional field gives the fallback, which is not checked against min and max.
    std::optional<long> integer(const Fields& f, const char* key, long min, long max, bool required = true,
                                long fallback = 0) {
        auto it = f.find(key);
        if (it == f.end()) {
            if (required) {
                fail(tag_ + ": missing field \"" + key + "\"");
                return std::nullopt;
            }
            return fallback;
        }
        const std::string& s = it->second;
        long v = 0;
        // The whole value must be a decimal integer: "12px" stops at the p and is refused, as are
        // "+12" and a number too big for long.
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
            fail(tag_ + ": field \"" + key + "\": expected an integer, got \"" + s + "\"");
            return std::nullopt;
        }
        if (v < min || v > max) {
            fail(tag_ + ": field \"" + key + "\": expected a value from " + std::to_string(min) + " to " +
                 std::to_string(max) + ", got " + s);
            return std::nullopt;
        }
        return v;
    }

    void parseInfo(const Fields& f) {
        // A negative size means the tool matched character heights; the magnitude is the size.
        auto size = integer(f, "size", -100000, 100000, false, 0);
        // A size of -32 is stored as 32. Zero, given or by default, is replaced by the line height
        // in finish().
        if (size) font_->fontSize_ = static_cast<int>(*size < 0 ? -*size : *size);
    }

    void parseCommon(const Fields& f) {
        if (commonLine_)
            return fail("common: a second \"common\" line (the first is on line " +
                        std::to_string(commonLine_) + ")");
        auto lineHeight = integer(f, "lineHeight", 1, 100000);
        auto base = integer(f, "base", -100000, 100000);
        auto scaleW = integer(f, "scaleW", 1, kMaxPageSide);
        auto scaleH = integer(f, "scaleH", 1, kMaxPageSide);
        auto pages = integer(f, "pages", 1, kMaxPages);
        // The fields are tested together after all are read; the message is still about the first
        // bad one, since fail() keeps the first.
        if (!lineHeight || !base || !scaleW || !scaleH || !pages) return;
        // Also the mark that a valid "common" line was seen. Line numbers start at 1, so 0 means
        // none yet.
        commonLine_ = lineNo_;
        font_->lineHeight_ = static_cast<int>(*lineHeight);
        font_->base_ = static_cast<int>(*base);
        font_->scaleW_ = static_cast<int>(*scaleW);
        font_->scaleH_ = static_cast<int>(*scaleH);
        pageCount_ = static_cast<int>(*pages);
    }

    void parsePage(const Fields& f) {
        // Checked only against the fixed limit, because "common" may come later in the file;
        // finish() compares the id with the real page count.
        auto id = integer(f, "id", 0, kMaxPages - 1);
        if (!id) return;
        auto file = f.find("file");
        if (file == f.end()) return fail("page: missing field \"file\"");
        if (!isPlainRelativeName(file->second))
            return fail("page: field \"file\": expected a picture name beside the font, got \"" +
                        file->second + "\"");
        if (pageFiles_.count(static_cast<int>(*id)))
            return fail("page: field \"id\": page " + std::to_string(*id) + " is given twice");
        // The line number is kept for the message finish() gives when the id is too high.
        pageFiles_[static_cast<int>(*id)] = {file->second, lineNo_};
    }

    void parseChar(const Fields& f) {
        auto id = integer(f, "id", 0, kMaxCodePoint);
        auto x = integer(f, "x", 0, kMaxPageSide);
        auto y = integer(f, "y", 0, kMaxPageSide);
        auto w = integer(f, "width", 0, kMaxPageSide);
        auto h = integer(f, "height", 0, kMaxPageSide);
        auto xo = integer(f, "xoffset", -kMaxPageSide, kMaxPageSide);
        auto yo = integer(f, "yoffset", -kMaxPageSide, kMaxPageSide);
        auto adv = integer(f, "xadvance", -kMaxPageSide, kMaxPageSide);
        // A "char" line without a page is taken to be on page 0.
        auto page = integer(f, "page", 0, kMaxPages - 1, false, 0);
        if (!id || !x || !y || !w || !h || !xo || !yo || !adv || !page) return;
        char32_t c = static_cast<char32_t>(*id);
        if (font_->glyphs_.count(c))
            return fail("char: field \"id\": character " + std::to_string(*id) + " is given twice");
        BitmapGlyph g;
        g.x = int(*x), g.y = int(*y), g.width = int(*w), g.height = int(*h);
        g.xoffset = int(*xo), g.yoffset = int(*yo), g.xadvance = int(*adv), g.page = int(*page);
        font_->glyphs_.emplace(c, g);
        // Filled together with glyphs_, so finish() finds a line number for every glyph.
        charLines_.emplace(c, lineNo_);
    }

    void parseKerning(const Fields& f) {
        auto first = integer(f, "first", 0, kMaxCodePoint);
        auto second = integer(f, "second", 0, kMaxCodePoint);
        auto amount = integer(f, "amount", -kMaxPageSide, kMaxPageSide);
        if (!first || !second || !amount) return;
        // The first character takes the high 32 bits and the second the low 32, so the pairs (65,
        // 86) and (86, 65) have different keys. getKerning() must build the key in the same way. A
        // repeated pair keeps its last amount.
        font_->kernings_[(uint64_t(*first) << 32) | uint64_t(*second)] = int(*amount);
    }

    // Runs once after the last line, when the page count and page size are known.
    void finish() {
        tag_ = "common";
        if (!commonLine_) return fail("common: no \"common\" line (lineHeight, base, scaleW, scaleH, pages)");
        for (const auto& [id, page] : pageFiles_) {
            if (id >= pageCount_)
                return fail("page: field \"id\": expected a page below " + std::to_string(pageCount_) +
                                ", got " + std::to_string(id),
                            page.second);
        }
        // Every id from 0 to pageCount_ - 1 must be present. Pushing them in that order makes the
        // index in pages_ equal the page id, which getPagePath() relies on.
        for (int id = 0; id < pageCount_; ++id) {
            if (!pageFiles_.count(id))
                return fail("page: no \"page\" line for page " + std::to_string(id), commonLine_);
            font_->pages_.push_back(pageFiles_[id].first);
        }
        for (const auto& [c, g] : font_->glyphs_) {
            int line = charLines_[c];
            if (g.page >= pageCount_)
                return fail("char: field \"page\": expected a page below " + std::to_string(pageCount_),
                            line);
            // A picture may touch the edge: x 500 with width 12 fits a page 512 wide, width 13
            // does not.
            if (g.x + g.width > font_->scaleW_ || g.y + g.height > font_->scaleH_)
                return fail("char: picture " + std::to_string(g.x) + "," + std::to_string(g.y) + " " +
                                std::to_string(g.width) + "x" + std::to_string(g.height) +
                                " lies outside the " + std::to_string(font_->scaleW_) + "x" +
                                std::to_string(font_->scaleH_) + " page",
                            line);
        }
        if (font_->fontSize_ == 0) font_->fontSize_ = font_->lineHeight_;
    }

    const std::string& source_;
    RefPtr<BitmapFont> font_;
    std::string error_;
    std::string tag_;
    int lineNo_ = 0;
    int commonLine_ = 0;
    int pageCount_ = 0;
    std::map<int, std::pair<std::string, int>> pageFiles_;
    std::unordered_map<char32_t, int> charLines_;
};

BitmapFont::ParseResult BitmapFont::parse(std::string_view text, const std::string& sourceName) {
    return BitmapFontParser(sourceName).run(text);
}

// Errors found before parsing carry no line number. The resolved path is used as the source name,
// so parse errors name the actual file.
BitmapFont::ParseResult BitmapFont::load(const std::string& name) {
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) return {nullptr, name + ": font file not found in the search paths"};
    auto text = FileUtils::getInstance().readFile(path);
    if (!text) return {nullptr, path + ": font file cannot be read"};
    ParseResult r = parse(*text, path);
    // Set only on a parsed font. Without it getPagePath() would give bare picture names with no
    // folder.
    if (r.font) r.font->path_ = path;
    return r;
}

// For "fonts/a.fnt" and the page file "a_0.png" this gives "fonts/a_0.png"; a path without a slash
// gives the picture name alone. A page out of range gives an empty string, which getPageTexture()
// turns into null.
std::string BitmapFont::getPagePath(int page) const {
    if (page < 0 || page >= getPageCount()) return {};
    size_t slash = path_.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
    return dir + pages_[static_cast<size_t>(page)];
}

// Asks the texture cache on each call; the font itself holds no reference to the texture.
Texture* BitmapFont::getPageTexture(int page) const {
    std::string path = getPagePath(page);
    if (path.empty()) return nullptr;
    return TextureCache::getInstance().addImage(path);
}

// The pointer leads into glyphs_, which is filled only during parsing, so it stays valid as long
// as the font lives.
const BitmapGlyph* BitmapFont::getGlyph(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::getKerning(char32_t first, char32_t second) const {
    // Spares the hash lookup for each pair in fonts without kerning.
    if (kernings_.empty()) return 0;
    auto it = kernings_.find((uint64_t(first) << 32) | uint64_t(second));
    return it == kernings_.end() ? 0 : it->second;
}

}  // namespace engine
