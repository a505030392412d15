/*
 * Tests labels set in a system font by comparing them with the glyph metrics from the font cache,
 * so hardly any pixel size is written down. Width, wrapping and height are checked on the label
 * itself; one test then draws a scene and compares the recorded quad with the position worked out
 * from the glyph's bearings. The last test replaces the fallback font with an unusable file.
 */
#include <gtest/gtest.h>

#include "engine/backends/headless/RecordingRenderer.h"
#include "engine/nodes/Label.h"
#include "tests/engine/textures/TexturesFixture.h"

namespace {

using namespace engine;

// System-font labels measured with the installed WenQuanYi Zen Hei (fonts-wqy-zenhei).
class SystemFontLabelTest : public texturetest::TexturesTest {
protected:
    // Returns the cache's metrics for the given size, the yardstick for the expectations below.
    static FontMetrics& font(float size) {
        return *FontCache::getInstance().getSystemFont("HiraKaku-W3", size);
    }
};

TEST_F(SystemFontLabelTest, AChineseLineIsAsWideAsItsAdvances) {
    const std::string text = "部活日记，今天也很开心。";
    auto label = Label::createWithSystemFont(text, "HiraKaku-W3", 23);
    ASSERT_EQ(label->getFontKind(), Label::FontKind::System);
    float sum = 0;
    // The sum runs over decoded characters and not over UTF-8 bytes; the text has 12 of them,
    // punctuation included.
    for (char32_t c : decodeUtf8(text)) sum += font(23).getGlyph(c).advance;
    EXPECT_FLOAT_EQ(label->getContentSize().width, sum);
    EXPECT_FLOAT_EQ(label->getContentSize().height, font(23).getLineHeight());
    EXPECT_EQ(label->getStringLength(), 12);
    for (int k = 0; k < 12; ++k) EXPECT_NE(label->getLetter(k), nullptr) << k;
}

TEST_F(SystemFontLabelTest, WrapsAtTheWidthAndGrowsInHeight) {
    // The label below asks for Helvetica while these measures use the other font name, so the
    // expectations hold only while both names lead to the same metrics.
    const float advance = font(24).getGlyph(U'中').advance;
    const float lineHeight = font(24).getLineHeight();
    // Room for three ideographs and a bit: seven of them take three lines.
    auto label = Label::createWithSystemFont("中中中中中中中", "Helvetica", 24, Size(advance * 3 + 1, 0));
    EXPECT_EQ(label->getStringNumLines(), 3);
    // The content keeps the width it was given, including the extra 1, and does not shrink to the
    // widest line.
    EXPECT_FLOAT_EQ(label->getContentSize().width, advance * 3 + 1);
    EXPECT_FLOAT_EQ(label->getContentSize().height, lineHeight * 3);
    // Lines hold 3, 3 and 1 letters, so letter 3 opens the second line; y grows upwards, which
    // puts letter 0 one line height above it.
    EXPECT_FLOAT_EQ(label->getLetter(3)->getPositionX(), label->getLetter(0)->getPositionX());
    EXPECT_FLOAT_EQ(label->getLetter(0)->getPositionY() - label->getLetter(3)->getPositionY(), lineHeight);

    // The chat balloon's rule: natural width under the limit, else the limit with free height.
    label->setDimensions(0, 0);
    EXPECT_EQ(label->getStringNumLines(), 1);
    EXPECT_FLOAT_EQ(label->getContentSize().width, advance * 7);
}

TEST_F(SystemFontLabelTest, LettersAreDrawnFromTheGlyphAtlasWhereTheyWereMeasured) {
    RecordingRenderer renderer;
    Scene* scene = runScene();
    auto label = Label::createWithSystemFont("中A", "HiraKaku-W3", 30);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(100, 200);
    label->setTextColor(Color4B(0, 0, 0, 255));
    scene->addChild(label);
    Director::getInstance().setRenderer(&renderer);
    Director::getInstance().drawScene();
    Director::getInstance().setRenderer(nullptr);

    auto draws = renderer.getTextureDraws();
    ASSERT_EQ(draws.size(), 2u);
    const GlyphMetrics& g = font(30).getGlyph(U'中');
    // Glyph atlases have no file path, and the recorder names such a texture "generated".
    EXPECT_EQ(draws[0].texture, "generated");
    EXPECT_EQ(draws[0].source, g.atlasRect);
    EXPECT_EQ(draws[0].tint, Color4B(0, 0, 0, 255));
    // Pen at the left edge, picture top bearingY above the baseline, the baseline one ascender down.
    Rect expected(
        100 + float(g.bearingX),
        200 + font(30).getLineHeight() - font(30).getAscender() + float(g.bearingY) - float(g.height),
        float(g.width), float(g.height));
    Rect drawn = draws[0].bounds();
    EXPECT_NEAR(drawn.minX(), expected.minX(), 1e-3);
    EXPECT_NEAR(drawn.minY(), expected.minY(), 1e-3);
    EXPECT_NEAR(drawn.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(drawn.size.height, expected.size.height, 1e-3);
    // The slack of 1 allows the picture of A to begin slightly before the previous picture ends.
    EXPECT_GT(draws[1].bounds().minX(), drawn.maxX() - 1) << "A follows after the advance of 中";
}

TEST_F(SystemFontLabelTest, WithoutAnyFontTheLabelIsEmptyNotACrash) {
    FontMetrics::setFallbackFontFile(put("no-font.ttf", "junk"));
    auto label = Label::createWithSystemFont("部活日记", "HiraKaku-W3", 22);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    // The length still counts the text's characters, although none of them has a glyph or a letter
    // node.
    EXPECT_EQ(label->getStringLength(), 4);
    EXPECT_EQ(label->getLetter(0), nullptr);
    EXPECT_GE(countLogs("stays empty"), 1u);
}

}  // namespace
