/*
 * Feeds bitmap font descriptions in text form to the reader and checks the resulting metrics,
 * glyphs and kerning, or the error message. Loading starts from a file and leads to a page
 * texture, while parsing takes text in memory plus a source name that is used in messages. Both
 * hand back a result holding either a font or an error, so the tests check for success before they
 * touch the font. The last test goes through the shared font cache, where a label's hold on a font
 * decides whether a purge drops it.
 */
#include "engine/textures/BitmapFont.h"

#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "tests/engine/textures/TexturesFixture.h"

namespace {

using engine::BitmapFont;

const std::string kHead =
    "info face=\"T\" size=20\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
    "page id=0 file=\"p.png\"\n";

class BitmapFontTest : public texturetest::TexturesTest {};

TEST_F(BitmapFontTest, ReadsTheHandWrittenFont) {
    BitmapFont::ParseResult r = BitmapFont::load("fonts/test.fnt");
    // A failed ASSERT leaves the test here, so the dereference of r.font below is not reached
    // without a font.
    ASSERT_TRUE(r.ok()) << r.error;
    const BitmapFont& f = *r.font;
    // The font was asked for by a relative name but reports the resolved path, and its page file
    // is looked up beside it.
    EXPECT_EQ(f.getPath(), data("fonts/test.fnt"));
    EXPECT_EQ(f.getFontSize(), 20);
    EXPECT_EQ(f.getLineHeight(), 20);
    EXPECT_EQ(f.getBase(), 16);
    EXPECT_EQ(f.getScaleW(), 64);
    EXPECT_EQ(f.getScaleH(), 64);
    ASSERT_EQ(f.getPageCount(), 1);
    EXPECT_EQ(f.getPageFile(0), "test_0.png");
    EXPECT_EQ(f.getPagePath(0), data("fonts/test_0.png"));
    EXPECT_EQ(f.getGlyphCount(), 10u);

    const engine::BitmapGlyph* zhong = f.getGlyph(U'中');
    ASSERT_NE(zhong, nullptr);
    EXPECT_EQ(zhong->x, 0);
    EXPECT_EQ(zhong->y, 16);
    EXPECT_EQ(zhong->width, 18);
    EXPECT_EQ(zhong->height, 18);
    EXPECT_EQ(zhong->xoffset, 1);
    EXPECT_EQ(zhong->yoffset, 1);
    EXPECT_EQ(zhong->xadvance, 20);
    EXPECT_EQ(zhong->page, 0);
    EXPECT_EQ(f.getGlyph(U'Z'), nullptr);
    // Kerning belongs to an ordered pair: A then B moves by -2, while B then A has no entry and
    // gives 0.
    EXPECT_EQ(f.getKerning(U'A', U'B'), -2);
    EXPECT_EQ(f.getKerning(U'B', U'A'), 0);
    ASSERT_NE(f.getPageTexture(0), nullptr);
    EXPECT_EQ(f.getPageTexture(0)->getPixelsWide(), 64);
}

TEST_F(BitmapFontTest, ToleratesWindowsLineEndsAByteOrderMarkAndOtherToolsTags) {
    // The first three bytes are the UTF-8 byte order mark. A hex escape runs on for as long as hex
    // digits follow, so \xBF ends properly only because "i" is not one. The char line leaves out
    // its page, and the last line has a tag the reader does not know and must pass over.
    std::string text =
        "\xEF\xBB\xBFinfo face=\"With spaces in it\" size=-24 padding=0,0,0,0\r\n"
        "common lineHeight=30 base=24 scaleW=32 scaleH=32 pages=1 packed=0\r\n"
        "page id=0 file=\"a b.png\"\r\n"
        "chars count=1\r\n"
        "char id=66 x=0 y=0 width=5 height=5 xoffset=0 yoffset=0 xadvance=6\r\n"
        "\r\n"
        "futureTag whatever=1\r\n";
    BitmapFont::ParseResult r = BitmapFont::parse(text, "mem.fnt");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.font->getFontSize(), 24) << "a negative size is a size matched to the glyph heights";
    EXPECT_EQ(r.font->getPageFile(0), "a b.png");
    ASSERT_NE(r.font->getGlyph(U'B'), nullptr);
    EXPECT_EQ(r.font->getGlyph(U'B')->page, 0) << "page defaults to the first";
}

TEST(BitmapFontParse, BrokenInputNamesTheLineAndTheField) {
    struct Case {
        const char* what;
        // A std::string because most cases are joined from kHead and one more line.
        std::string text;
        // Only a part of the message is given, so some cases pin the whole reason and others just
        // the line, tag and field.
        const char* error;
    };
    const Case cases[] = {
        {"no common line", "info size=20\npage id=0 file=\"p.png\"\n",
         "src.fnt:3: common: no \"common\" line"},
        {"not a number", kHead + "char id=65 x=1a y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "src.fnt:4: char: field \"x\": expected an integer, got \"1a\""},
        {"empty number", kHead + "char id=65 x= y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "src.fnt:4: char: field \"x\": expected an integer"},
        {"missing field", kHead + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0\n",
         "src.fnt:4: char: missing field \"xadvance\""},
        {"negative width", kHead + "char id=65 x=0 y=0 width=-1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "src.fnt:4: char: field \"width\": expected a value from 0"},
        {"code point too large",
         kHead + "char id=1114112 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "src.fnt:4: char: field \"id\""},
        {"unclosed quote", "info face=\"T size=20\n",
         "src.fnt:1: info: field \"face\": the quoted value is not closed"},
        {"bare word", "common lineHeight=20 base\n", "src.fnt:1: common: expected key=value, got \"base\""},
        {"page beyond the count", kHead + "page id=1 file=\"q.png\"\n",
         "src.fnt:4: page: field \"id\": expected a page below 1"},
        {"missing page",
         "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=2\npage id=0 file=\"p.png\"\n",
         "src.fnt:1: page: no \"page\" line for page 1"},
        {"page given twice", kHead + "page id=0 file=\"q.png\"\n",
         "src.fnt:4: page: field \"id\": page 0 is given twice"},
        {"page outside the folder", "page id=0 file=\"../../etc/p.png\"\n",
         "src.fnt:1: page: field \"file\""},
        {"absolute page path", "page id=0 file=\"/etc/p.png\"\n", "src.fnt:1: page: field \"file\""},
        {"glyph outside the page",
         kHead + "char id=65 x=60 y=0 width=10 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "src.fnt:4: char: picture 60,0 10x1 lies outside the 64x64 page"},
        {"glyph on a missing page",
         kHead + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=3\n",
         "src.fnt:4: char: field \"page\": expected a page below 1"},
        {"duplicate glyph",
         kHead + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"
                 "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "src.fnt:5: char: field \"id\": character 65 is given twice"},
        {"second common", kHead + "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n",
         "src.fnt:4: common: a second \"common\" line (the first is on line 2)"},
        {"zero line height", "common lineHeight=0 base=16 scaleW=64 scaleH=64 pages=1\n",
         "src.fnt:1: common: field \"lineHeight\""},
        {"bad kerning", kHead + "kerning first=65 second=66 amount=x\n",
         "src.fnt:4: kerning: field \"amount\""},
        {"empty file", "", "src.fnt:1: common: no \"common\" line"},
    };
    // Each case must fail in both ways a caller can notice, with ok() false and no font, so a
    // half-read font is not handed out along with an error.
    for (const Case& c : cases) {
        BitmapFont::ParseResult r = BitmapFont::parse(c.text, "src.fnt");
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.font, nullptr) << c.what;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << "\n  got: " << r.error;
    }
}

TEST_F(BitmapFontTest, TheCacheSharesFontsLogsFailuresAndPurgesWhatNoLabelUses) {
    auto& fonts = engine::FontCache::getInstance();
    engine::BitmapFont* f = fonts.getBitmapFont("fonts/test.fnt");
    ASSERT_NE(f, nullptr);
    // The absolute path gives the same object, so the relative and the full name share one entry.
    EXPECT_EQ(fonts.getBitmapFont(data("fonts/test.fnt")), f);

    EXPECT_EQ(fonts.getBitmapFont("fonts/none.fnt"), nullptr);
    EXPECT_EQ(countLogs("fonts/none.fnt"), 1u);
    // The char line follows the three header lines, hence the 4 in the log. It lacks other fields
    // as well, but the unreadable x is what gets reported.
    put("fonts/bad.fnt", kHead + "char id=65 x=zz\n");
    // The scratch folder has to be a search path before the relative name below can lead to the
    // file just written.
    engine::FileUtils::getInstance().addSearchPath(scratch());
    EXPECT_EQ(fonts.getBitmapFont("fonts/bad.fnt"), nullptr);
    EXPECT_EQ(countLogs("bad.fnt:4: char: field \"x\""), 1u);

    // A weak pointer sees whether the font is still alive without keeping it so. A counted one
    // would make the font look used and the last purge would spare it.
    engine::WeakPtr<engine::BitmapFont> watch(f);
    {
        // The label lives only inside this block. The purge in here must spare the font, and the
        // one after the closing brace must free it.
        auto label = engine::Label::createWithBitmapFont("fonts/test.fnt", "A");
        fonts.purge();
        EXPECT_EQ(watch.get(), f) << "a label still uses it";
        EXPECT_EQ(fonts.getBitmapFont("fonts/test.fnt"), f);
    }
    fonts.purge();
    EXPECT_EQ(watch.get(), nullptr) << "no label uses it any more";
    EXPECT_NE(fonts.getBitmapFont("fonts/test.fnt"), nullptr) << "loads again after the purge";
}

}  // namespace
