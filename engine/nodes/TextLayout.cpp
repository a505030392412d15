/*
 * Decodes UTF-8 into code points and arranges them into lines of placed character quads.
 * layoutText picks the wrap width, lets LineBuilder split the text, then aligns the lines in the
 * text box and turns pen positions into rectangles. Text, glyphs and resulting characters share
 * one index, and the lines carry those indices from step to step.
 */
#include "engine/nodes/TextLayout.h"

#include <algorithm>
#include <string_view>

namespace engine {

namespace {

// Sums of float advances may land a hair past the wrap width of text that fits exactly.
constexpr float kFitSlack = 0.001f;

}  // namespace

// The lead byte gives the number of continuation bytes and the first bits of the value. A broken
// sequence yields one U+FFFD and advances a single byte, so decoding picks up again at the next
// valid lead byte.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        // The smallest value that needs a sequence of this length; anything below it is an
        // overlong form, such as C0 80 for zero, and is rejected.
        char32_t c = 0, min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte that cannot start a sequence.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text. A text ending in E4 B8 fails here
        // for E4, then B8 counts as a stray byte, which makes two U+FFFD.
        bool ok = i + static_cast<size_t>(extra) < n;
        // Each continuation byte adds six bits: E4 B8 AD goes from 4 to 0x138 to 0x4E2D.
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cb = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cb & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (cb & 0x3F);
        }
        // Surrogate halves and values beyond the Unicode range are refused even when the bytes are
        // well formed.
        if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

bool isCjkCharacter(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) ||  // Hangul Jamo
           (c >= 0x2E80 && c <= 0x2FFF) ||  // radicals
           (c >= 0x3000 && c <= 0x4DBF) ||  // punctuation, kana, bopomofo, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
           (c >= 0xA000 && c <= 0xA4CF) ||  // Yi
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

// The ideographic space 0x3000 also counts as CJK, but paragraph tests for spaces first. Counting
// '\r' as a space keeps "\r\n" line ends from widening a line.
bool isSpaceCharacter(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == 0x3000;
}

bool mayNotStartLine(char32_t c) {
    static constexpr std::u32string_view closing =
        U"，。、！？；：」』）】》〉〕〗〙〛”’…—～·・ー！＂％），．：；？］｝｠｡｣､!),.:;?]}%";
    return closing.find(c) != std::u32string_view::npos;
}

bool mayNotEndLine(char32_t c) {
    static constexpr std::u32string_view opening = U"「『（【《〈〔〖〘〚“‘（［｛｟｢([{";
    return opening.find(c) != std::u32string_view::npos;
}

namespace {

// `chars` holds indices into the text and `pens` the pen position of each, entry for entry.
// `width` ends at the last character that is not a space.
struct Line {
    std::vector<int> chars;
    std::vector<float> pens;
    float width = 0;
};

// Fills one line at a time in cur_, with x_ as its pen. It keeps references to the text and
// glyphs, which must outlive it, and run moves the lines out, so a builder serves for one run.
class LineBuilder {
public:
    LineBuilder(const std::u32string& text, const std::vector<GlyphBox>& glyphs, float wrap, bool anywhere)
        : text_(text), glyphs_(glyphs), wrap_(wrap), anywhere_(anywhere) {}

    std::vector<Line> run() {
        const int n = static_cast<int>(text_.size());
        // Empty text has no lines at all, whereas "\n" alone gives two empty ones.
        if (n == 0) return {};
        int start = 0;
        // Runs one step past the end so that the last paragraph, which has no '\n', is handled
        // too.
        for (int i = 0; i <= n; ++i) {
            if (i < n && text_[static_cast<size_t>(i)] != '\n') continue;
            paragraph(start, i);
            if (i < n) newLine();
            start = i + 1;
        }
        lines_.push_back(std::move(cur_));
        return std::move(lines_);
    }

private:
    char32_t at(int i) const { return text_[static_cast<size_t>(i)]; }
    const GlyphBox& glyph(int i) const { return glyphs_[static_cast<size_t>(i)]; }
    bool canBreak(int before, int after) const {
        // The punctuation rules come first, so they hold with breakWithoutSpace as well: "50%" may
        // split after the 5 but not before the percent sign.
        if (mayNotStartLine(at(after)) || mayNotEndLine(at(before))) return false;
        return anywhere_ || isCjkCharacter(at(before)) || isCjkCharacter(at(after));
    }
    // Kerning applies only when the preceding character is the last on this line, so a line's
    // first character starts at pen 0.
    float kerningAt(int i) const {
        return !cur_.chars.empty() && cur_.chars.back() == i - 1 ? glyph(i).kerningBefore : 0;
    }
    bool overflows(float extra) const { return wrap_ > 0 && x_ + extra > wrap_ + kFitSlack; }

    void newLine() {
        lines_.push_back(std::move(cur_));
        cur_ = Line();
        x_ = 0;
    }

    // The pen is recorded after kerning and before the advance. With advances of 10 for "a" and 5
    // for a space, "a " leaves x_ at 15 and the width at 10.
    void place(int i) {
        x_ += kerningAt(i);
        cur_.chars.push_back(i);
        cur_.pens.push_back(x_);
        x_ += glyph(i).advance;
        if (!isSpaceCharacter(at(i))) cur_.width = x_;
    }

    void paragraph(int begin, int end) {
        int j = begin;
        while (j < end) {
            if (isSpaceCharacter(at(j))) {
                // Spaces may run past the wrap width: they end the line and do not count for it.
                place(j);
                ++j;
                continue;
            }
            // Collects the longest run without an allowed break, which then moves as one unit.
            // "你好，世" splits into "你", "好，" and "世".
            int k = j + 1;
            while (k < end && !isSpaceCharacter(at(k)) && !canBreak(k - 1, k)) ++k;
            if (wrap_ > 0) {
                float width = kerningAt(j) + glyph(j).advance;
                for (int m = j + 1; m < k; ++m) width += glyph(m).kerningBefore + glyph(m).advance;
                // Only a line that already holds something is ended, otherwise an overlong word
                // would leave an empty line before it.
                if (!cur_.chars.empty() && overflows(width)) newLine();
                if (cur_.chars.empty() && overflows(width)) {
                    // A word longer than a line breaks where it overflows, one letter at least per line.
                    for (int m = j; m < k; ++m) {
                        // Here canBreak is not asked. With a wrap width of 25 and advances of 10,
                        // "abcdef" becomes "ab", "cd" and "ef", and later text may continue after
                        // "ef".
                        if (!cur_.chars.empty() && overflows(kerningAt(m) + glyph(m).advance)) newLine();
                        place(m);
                    }
                    j = k;
                    continue;
                }
            }
            for (int m = j; m < k; ++m) place(m);
            j = k;
        }
    }

    const std::u32string& text_;
    const std::vector<GlyphBox>& glyphs_;
    const float wrap_;
    const bool anywhere_;
    std::vector<Line> lines_;
    Line cur_;
    float x_ = 0;
};

}  // namespace

TextLayoutResult layoutText(const std::u32string& text, const std::vector<GlyphBox>& glyphs,
                            const TextLayoutOptions& o) {
    TextLayoutResult r;
    r.characters.resize(text.size());
    // Glyphs are looked up by character index, so lists of different length cannot be laid out:
    // the result has no lines and no placed characters.
    if (glyphs.size() != text.size()) {
        r.contentSize = o.dimensions;
        return r;
    }
    // A fixed box width takes precedence over maxLineWidth, and a negative maxLineWidth means no
    // wrapping.
    float wrap = o.dimensions.width > 0 ? o.dimensions.width : std::max(0.0f, o.maxLineWidth);
    std::vector<Line> lines = LineBuilder(text, glyphs, wrap, o.breakWithoutSpace).run();

    r.lineCount = static_cast<int>(lines.size());
    float widest = 0;
    for (const Line& l : lines) {
        r.lineWidths.push_back(l.width);
        widest = std::max(widest, l.width);
    }
    const float textHeight = o.lineHeight * static_cast<float>(r.lineCount);
    r.contentSize = Size(o.dimensions.width > 0 ? o.dimensions.width : widest,
                         o.dimensions.height > 0 ? o.dimensions.height : textHeight);

    // y points up, so lines are laid downwards from `top`. With a box of 100 and text of 60, `top`
    // is 100, 80 or 60 for top, centre and bottom. Text taller than the box makes the difference
    // negative and sticks out evenly when centred.
    float top = r.contentSize.height;
    if (o.vAlign == TextVAlignment::Center) top -= (r.contentSize.height - textHeight) / 2;
    if (o.vAlign == TextVAlignment::Bottom) top -= r.contentSize.height - textHeight;
    for (int li = 0; li < r.lineCount; ++li) {
        const Line& l = lines[static_cast<size_t>(li)];
        float x0 = 0;
        if (o.hAlign == TextHAlignment::Center) x0 = (r.contentSize.width - l.width) / 2;
        if (o.hAlign == TextHAlignment::Right) x0 = r.contentSize.width - l.width;
        float lineTop = top - o.lineHeight * static_cast<float>(li);
        for (size_t k = 0; k < l.chars.size(); ++k) {
            // Line breaks are in no line's `chars`, so their entries keep placed = false.
            const Rect& pic = glyphs[static_cast<size_t>(l.chars[k])].picture;
            PlacedCharacter& pc = r.characters[static_cast<size_t>(l.chars[k])];
            pc.placed = true;
            pc.line = li;
            // The picture's y runs down from the line top and is turned round here: a line top of
            // 60, picture y of 4 and height of 20 give a quad from 36 to 56.
            pc.quad = Rect(x0 + l.pens[k] + pic.minX(), lineTop - pic.minY() - pic.size.height,
                           pic.size.width, pic.size.height);
        }
    }
    return r;
}

}  // namespace engine
