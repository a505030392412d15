#include "engine/nodes/TextLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Every character 10 wide with a 10 x 10 picture at the pen, spaces without a picture.
std::vector<GlyphBox> monospace(const std::u32string& text) {
    std::vector<GlyphBox> boxes(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') continue;
        boxes[i].advance = 10;
        if (!isSpaceCharacter(text[i])) boxes[i].picture = Rect(0, 0, 10, 10);
    }
    return boxes;
}

// The lines as text joined by '|', so a case reads like the wrapped result.
std::string linesOf(const std::string& utf8, float wrap, bool anywhere) {
    std::u32string text = decodeUtf8(utf8);
    TextLayoutOptions o;
    o.lineHeight = 20;
    o.maxLineWidth = wrap;
    o.breakWithoutSpace = anywhere;
    TextLayoutResult r = layoutText(text, monospace(text), o);
    std::vector<std::u32string> lines(static_cast<size_t>(r.lineCount));
    for (size_t i = 0; i < text.size(); ++i)
        if (r.characters[i].placed) lines[static_cast<size_t>(r.characters[i].line)] += text[i];
    std::string out;
    for (size_t l = 0; l < lines.size(); ++l) {
        if (l) out += '|';
        for (char32_t c : lines[l]) {
            // Back to UTF-8 for readable failures.
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    }
    return out;
}

TEST(TextLayout, BreaksLines) {
    struct Case {
        const char* text;
        float wrap;
        bool anywhere;
        const char* lines;
    };
    const Case cases[] = {
        {"AB\nC", 0, false, "AB|C"},
        {"A\n", 0, false, "A|"},  // a trailing break opens an empty line
        {"AB CD EF", 0, false, "AB CD EF"},
        {"AA BB CC", 50, false, "AA BB |CC"},  // exactly full; the space ends the line, uncounted
        {"AA BB CC", 49, false, "AA |BB |CC"},
        {"A  B", 15, false, "A  |B"},
        {"  A", 100, false, "  A"},           // leading spaces of a paragraph stay
        {"AB\n  CD", 100, false, "AB|  CD"},  // also after an explicit break
        {"AAAAAAA", 30, false, "AAA|AAA|A"},  // a word longer than a line breaks where it overflows
        {"AAAAA BB", 30, false, "AAA|AA |BB"},
        {"中文中文中", 25, false, "中文|中文|中"},
        {"AB中CD", 25, false, "AB|中|CD"},
        {"ABCDE", 25, true, "AB|CD|E"},
        {"AB CD", 25, true, "AB |CD"},
        // No line starts with closing punctuation nor ends with opening punctuation: the
        // character before it goes along to the next line.
        {"中文中，文", 30, false, "中文|中，文"},
        {"中文中。", 30, true, "中文|中。"},
        {"中文中！？", 30, false, "中文|中！？"},
        {"中文「中文」", 30, false, "中文|「中|文」"},
        {"中文中「文", 30, false, "中文中|「文"},
        {"好的……嗯", 30, false, "好|的……|嗯"},
        {"1,234金钱", 30, true, "1,2|34金|钱"},
        {"，。、！？", 20, false, "，。|、！|？"},  // a run of punctuation longer than a line still breaks
        {"A", 5, false, "A"},  // one letter at least per line, however narrow
        {"", 0, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linesOf(c.text, c.wrap, c.anywhere), c.lines) << '"' << c.text << '"';
}

TEST(TextLayout, AlignsLinesInsideTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        Vec2 firstLetter, lastLetter;  // bottom-left of each picture
    };
    // "AB\nA" in a 100 x 60 box: lines 20 and 10 wide, 40 high together.
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, {0, 50}, {0, 30}},
        {TextHAlignment::Center, TextVAlignment::Center, {40, 40}, {45, 20}},
        {TextHAlignment::Right, TextVAlignment::Bottom, {80, 30}, {90, 10}},
    };
    std::u32string text = U"AB\nA";
    for (const Case& c : cases) {
        TextLayoutOptions o;
        o.lineHeight = 20;
        o.dimensions = Size(100, 60);
        o.hAlign = c.h;
        o.vAlign = c.v;
        TextLayoutResult r = layoutText(text, monospace(text), o);
        EXPECT_EQ(r.contentSize, Size(100, 60));
        EXPECT_EQ(r.characters[0].quad.origin, c.firstLetter) << int(c.h) << "/" << int(c.v);
        EXPECT_EQ(r.characters[3].quad.origin, c.lastLetter) << int(c.h) << "/" << int(c.v);
    }
}

TEST(TextLayout, MeasuresWithoutTrailingSpacesAndWrapsAtTheBoxWidth) {
    std::u32string text = U"AA BB CC";
    TextLayoutOptions o;
    o.lineHeight = 20;
    o.maxLineWidth = 200;  // the box width wins
    o.dimensions = Size(49, 0);
    o.hAlign = TextHAlignment::Right;
    TextLayoutResult r = layoutText(text, monospace(text), o);
    EXPECT_EQ(r.lineCount, 3);
    EXPECT_EQ(r.lineWidths, (std::vector<float>{20, 20, 20}));
    EXPECT_EQ(r.contentSize, Size(49, 60)) << "the height follows the lines";
    EXPECT_EQ(r.characters[0].quad.origin, Vec2(29, 50)) << "right-aligned without the trailing space";

    o.dimensions = Size();
    o.maxLineWidth = 49;
    r = layoutText(text, monospace(text), o);
    EXPECT_EQ(r.contentSize, Size(20, 60)) << "without a box the widest line sets the width";
}

TEST(TextLayout, KerningAppliesOnlyBetweenNeighboursOnALine) {
    std::u32string text = U"AB\nB";
    auto boxes = monospace(text);
    boxes[1].kerningBefore = -3;  // A then B
    boxes[3].kerningBefore = -3;  // after the line break: not a neighbour on the line
    TextLayoutOptions o;
    o.lineHeight = 20;
    TextLayoutResult r = layoutText(text, boxes, o);
    EXPECT_EQ(r.characters[1].quad.minX(), 7);
    EXPECT_EQ(r.characters[3].quad.minX(), 0);
    EXPECT_EQ(r.lineWidths[0], 17);
}

TEST(TextLayout, DecodesUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(decodeUtf8("a中\xF0\x9F\x98\x80"), (std::u32string{U'a', U'中', 0x1F600}));
    EXPECT_EQ(decodeUtf8("\xE4\xB8"), (std::u32string{0xFFFD, 0xFFFD})) << "cut short";
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD})) << "overlong";
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD})) << "surrogate";
    EXPECT_EQ(decodeUtf8("\xFFx"), (std::u32string{0xFFFD, U'x'}));
}

}  // namespace
