/*
 * Checks how a font name becomes a font file, and how that file at a pixel size becomes glyph
 * metrics and pictures in an atlas texture. Glyphs are made on first request and then reused, so
 * the tests ask for some, look at the atlas, and ask again to see that nothing moved. The fallback
 * font is set through a static call and steers both the name lookup and the font cache. The tests
 * read real fonts from fixed system paths, so these must be installed.
 */
#include "engine/textures/FontMetrics.h"

#include <gtest/gtest.h>

#include "tests/engine/textures/TexturesFixture.h"

namespace {

using engine::FontMetrics;

const char* const kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

class FontMetricsTest : public texturetest::TexturesTest {};

// The lookup tries three things in turn: a file found through the search paths, then the fallback
// if one is set and its file exists, then the installed CJK font. The steps below add these one at
// a time, so their order matters.
TEST_F(FontMetricsTest, NamesThatAreNotFilesMeanTheInstalledCjkFont) {
    EXPECT_EQ(FontMetrics::resolveFontFile("HiraKaku-W3"), kZenHei);
    EXPECT_EQ(FontMetrics::resolveFontFile("Helvetica"), kZenHei);
    EXPECT_EQ(FontMetrics::resolveFontFile(""), kZenHei);

    engine::FileUtils::getInstance().addSearchPath(kDejaVuFolder);
    EXPECT_EQ(FontMetrics::resolveFontFile("DejaVuSans.ttf"), std::string(kDejaVuFolder) + "/DejaVuSans.ttf");

    FontMetrics::setFallbackFontFile(std::string(kDejaVuFolder) + "/DejaVuSerif.ttf");
    EXPECT_EQ(FontMetrics::resolveFontFile("Helvetica"), std::string(kDejaVuFolder) + "/DejaVuSerif.ttf");
    FontMetrics::setFallbackFontFile("/nowhere/font.ttf");
    EXPECT_EQ(FontMetrics::resolveFontFile("Helvetica"), kZenHei)
        << "a fallback that is not there is skipped";
}

TEST_F(FontMetricsTest, MeasuresAndRasterisesChineseGlyphs) {
    std::string error;
    auto font = FontMetrics::create(kZenHei, 24, &error);
    ASSERT_TRUE(font) << error;
    // At size 24 the line must be taller than 21.6, which leaves room for fonts whose line is a
    // little tighter than their nominal size.
    EXPECT_GT(font->getLineHeight(), 24.0f * 0.9f);
    EXPECT_GT(font->getAscender(), 0);
    EXPECT_LT(font->getDescender(), 0);

    const engine::GlyphMetrics& zhong = font->getGlyph(U'中');
    // An ideograph is about as wide as the font size, so at 24 the advance should fall between 20
    // and 26.
    EXPECT_GT(zhong.advance, 20);
    EXPECT_LE(zhong.advance, 26);
    ASSERT_GT(zhong.width, 0);
    ASSERT_GT(zhong.height, 0);
    EXPECT_LE(zhong.bearingY, font->getAscender() + 1);

    // The picture is in the atlas where the metrics say, as coverage in alpha.
    engine::Texture* atlas = font->getAtlasTexture(zhong.page);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->isGenerated());
    // This scan has to come before another glyph with a picture is requested, because that glyph's
    // ink would be counted as outside.
    const auto& px = *atlas->getPixels();
    int inked = 0, outside = 0;
    for (int y = 0; y < atlas->getPixelsHigh(); ++y) {
        for (int x = 0; x < atlas->getPixelsWide(); ++x) {
            // Pixels are four bytes each, row after row, with alpha last. In an atlas 256 wide,
            // the pixel at x 2, y 1 has its alpha at (256 + 2) * 4 + 3 = 1035.
            uint8_t a = px[(size_t(y) * size_t(atlas->getPixelsWide()) + size_t(x)) * 4 + 3];
            // Testing the middle of the pixel avoids doubt at the edges: with a rect from 0 to 18,
            // pixel 17 is tested at 17.5 and is in, pixel 18 at 18.5 and is out.
            bool inRect = zhong.atlasRect.containsPoint(engine::Vec2(float(x) + 0.5f, float(y) + 0.5f));
            if (a > 0) ++(inRect ? inked : outside);
        }
    }
    // An eighth of the box is a low bar that thin strokes still pass, while an empty or nearly
    // empty picture does not.
    EXPECT_GT(inked, zhong.width * zhong.height / 8);
    EXPECT_EQ(outside, 0);

    const engine::GlyphMetrics& space = font->getGlyph(U' ');
    EXPECT_GT(space.advance, 0);
    EXPECT_EQ(space.width, 0) << "a space has no picture";
    // Comparing addresses shows that the second request returns the stored glyph, and that adding
    // the space in between did not move it.
    EXPECT_EQ(&font->getGlyph(U'中'), &zhong) << "glyphs are made once";
}

TEST_F(FontMetricsTest, EmojiTheCjkFontLacksComeFromTheSymbolFont) {
    // Symbola, from fonts-symbola (scripts/setup).
    ASSERT_FALSE(FontMetrics::resolveSymbolFontFile().empty());
    auto font = FontMetrics::create(kZenHei, 32);
    ASSERT_TRUE(font);
    // A private-use character no font has: the CJK font's "missing glyph" box.
    const engine::GlyphMetrics missing = font->getGlyph(U'\U0010FFFD');
    for (char32_t emoji : {U'\U0001F600', U'\u2764', U'\U0001F431'}) {
        const engine::GlyphMetrics& g = font->getGlyph(emoji);
        EXPECT_GT(g.width, 8) << static_cast<unsigned>(emoji);
        EXPECT_GT(g.height, 8) << static_cast<unsigned>(emoji);
        // Only a match in width, height and advance together counts as the box, so a real picture
        // that shares one or two of them still passes.
        EXPECT_FALSE(g.width == missing.width && g.height == missing.height && g.advance == missing.advance)
            << static_cast<unsigned>(emoji) << " is drawn as the missing-glyph box";
    }
}

TEST_F(FontMetricsTest, TheAtlasGrowsWithoutMovingPlacedGlyphs) {
    auto font = FontMetrics::create(kZenHei, 48);
    ASSERT_TRUE(font);
    // The rect is copied, and the version and side below are read now, because the same texture
    // object is changed in place when the atlas grows.
    engine::Rect first = font->getGlyph(U'一').atlasRect;
    engine::Texture* atlas = font->getAtlasTexture(0);
    unsigned version = atlas->getVersion();
    int side = atlas->getPixelsWide();
    // Enough 48-pixel ideographs to outgrow the first page size.
    for (char32_t c = 0x4E00; c < 0x4E00 + 200; ++c) font->getGlyph(c);
    EXPECT_GT(atlas->getPixelsWide(), side);
    EXPECT_GT(atlas->getVersion(), version);
    EXPECT_EQ(font->getGlyph(U'一').atlasRect, first);
    EXPECT_EQ(font->getAtlasTexture(0), atlas) << "the same texture object, grown in place";
    for (char32_t c = 0x4E00; c < 0x4E00 + 200; ++c) {
        const auto& g = font->getGlyph(c);
        if (g.width == 0) continue;
        // Glyphs may lie on different pages, so each rect is measured against the texture of its
        // own page.
        engine::Texture* t = font->getAtlasTexture(g.page);
        ASSERT_LE(g.atlasRect.maxX(), float(t->getPixelsWide()));
        ASSERT_LE(g.atlasRect.maxY(), float(t->getPixelsHigh()));
    }
}

TEST_F(FontMetricsTest, FilesThatAreNotFontsAreErrorsNamingTheFile) {
    std::string error;
    EXPECT_FALSE(FontMetrics::create("/nowhere/font.ttf", 20, &error));
    EXPECT_NE(error.find("/nowhere/font.ttf"), std::string::npos) << error;
    std::string fake = put("fake.ttf", "not a font at all");
    EXPECT_FALSE(FontMetrics::create(fake, 20, &error));
    EXPECT_NE(error.find(fake), std::string::npos) << error;
    // The file is a good font here, so it is the size that gets refused, both at zero and far too
    // large.
    EXPECT_FALSE(FontMetrics::create(kZenHei, 0, &error));
    EXPECT_FALSE(FontMetrics::create(kZenHei, 100000, &error));
}

TEST_F(FontMetricsTest, TheCacheFallsBackOrLogsOnce) {
    auto& fonts = engine::FontCache::getInstance();
    // Neither name is a file, so both resolve to the installed CJK font. The cache goes by file
    // and size, which is why size 20 further down gives another object.
    FontMetrics* a = fonts.getSystemFont("HiraKaku-W3", 23);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(fonts.getSystemFont("Helvetica", 23), a) << "both names mean the same file at the same size";
    EXPECT_NE(fonts.getSystemFont("Helvetica", 20), a);

    // A name that is a file but no font still gives readable text through the fallback.
    put("broken.ttf", "junk");
    engine::FileUtils::getInstance().addSearchPath(scratch());
    EXPECT_EQ(fonts.getSystemFont("broken.ttf", 23), a);
    EXPECT_EQ(countLogs("broken.ttf"), 1u);

    // With the fallback itself broken there is no font: null, logged once per name.
    FontMetrics::setFallbackFontFile(put("bad-fallback.ttf", "junk"));
    // Clearing the log here means that only the two requests below are counted.
    logs.clear();
    EXPECT_EQ(fonts.getSystemFont("Nothing", 22), nullptr);
    EXPECT_EQ(fonts.getSystemFont("Nothing", 22), nullptr);
    EXPECT_EQ(countLogs("stays empty"), 1u);
}

}  // namespace
