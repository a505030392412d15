#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// What a font says about one character, in design units.
struct GlyphBox {
    float advance = 0;
    // The picture relative to the pen: x to the right, y down from the top of the line.
    Rect picture;
    // Kerning with the character before it on the same line.
    float kerningBefore = 0;
};

struct TextLayoutOptions {
    float lineHeight = 0;
    // Wrap width; 0 keeps each line whole.
    float maxLineWidth = 0;
    // Fixed size of the text box; a side of 0 follows the text.
    Size dimensions;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    // Allows a break between any two characters, not only at spaces and around CJK characters.
    bool breakWithoutSpace = false;
};

struct PlacedCharacter {
    // False for line breaks.
    bool placed = false;
    int line = 0;
    // The picture in the text box (y up, origin at the bottom left of the content).
    Rect quad;
};

struct TextLayoutResult {
    Size contentSize;
    int lineCount = 0;
    std::vector<float> lineWidths;
    // One per character of the input.
    std::vector<PlacedCharacter> characters;
};

// Code points of UTF-8 text; each byte of a broken sequence reads as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// Chinese, Japanese and Korean letters and punctuation, between any two of which a line may break.
bool isCjkCharacter(char32_t c);
bool isSpaceCharacter(char32_t c);
// Chinese line-breaking rules: a line never starts with closing punctuation ("，。、！？；：」』）"
// and the like) nor ends with opening punctuation ("「『（" and the like).
bool mayNotStartLine(char32_t c);
bool mayNotEndLine(char32_t c);

// Lines are broken at "\n", wrapped greedily at spaces for Latin text and between CJK characters
// (or anywhere with breakWithoutSpace), never before closing or after opening punctuation (the
// punctuation goes to the next line with the character it belongs to); a word longer than a line
// is broken where it overflows.
// Spaces stay on the line they follow, so a wrapped line never starts with one. Widths are pen
// advances; trailing spaces of a line do not count for its width or alignment.
TextLayoutResult layoutText(const std::u32string& text, const std::vector<GlyphBox>& glyphs,
                            const TextLayoutOptions& options);

}  // namespace engine
