/*
 * Checks how a nine-part sprite cuts its picture around the cap insets and stretches the parts to
 * the preferred size. The geometry is tested first through getPieces, which needs no renderer,
 * then once more through a drawn scene, where the same pieces appear as texture draws shifted to
 * the frame's place in the atlas. Source rectangles count y downwards from the picture's top,
 * destinations count y upwards from the sprite's bottom.
 */
#include "engine/nodes/Scale9Sprite.h"

#include <gtest/gtest.h>

#include "engine/backends/headless/RecordingRenderer.h"
#include "tests/engine/textures/TexturesFixture.h"

namespace engine {
// Readable failures for piece lists.
inline void PrintTo(const Scale9Sprite::Piece& p, std::ostream* os) {
    // GoogleTest finds PrintTo by argument-dependent lookup, so the function has to stay in the
    // namespace of Scale9Sprite; elsewhere a failure would fall back to another way of printing.
    auto rect = [os](const Rect& r) {
        *os << "{" << r.minX() << "," << r.minY() << "," << r.size.width << "," << r.size.height << "}";
    };
    rect(p.part);
    *os << "->";
    rect(p.destination);
}
}  // namespace engine

namespace {

using namespace engine;
using Piece = Scale9Sprite::Piece;

// nine.png is 24 x 24 at (100, 0) of the atlas.
class Scale9SpriteTest : public texturetest::TexturesTest {
protected:
    void SetUp() override {
        TexturesTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas/atlas.plist"));
    }
};

TEST_F(Scale9SpriteTest, CutsIntoNinePiecesAroundTheCapInsets) {
    struct Case {
        const char* what;
        Rect insets;
        Size preferred;
        std::vector<Piece> pieces;  // rows from the picture's top, left to right
    };
    // Corners keep their size and the middle takes the rest: with 8-wide caps a width of 60 leaves
    // 60 - 8 - 8 = 44, and the top row lands at y = 40 - 8 = 32. The uneven insets (4, 6, 10, 8)
    // leave 24 - 4 - 10 = 10 for the right cap. At width 10 the two caps need 16, so each is
    // scaled by 10/16 to 5.
    const Case cases[] = {
        {"middle third by default",
         Rect(),
         Size(60, 40),
         {{{0, 0, 8, 8}, {0, 32, 8, 8}},
          {{8, 0, 8, 8}, {8, 32, 44, 8}},
          {{16, 0, 8, 8}, {52, 32, 8, 8}},
          {{0, 8, 8, 8}, {0, 8, 8, 24}},
          {{8, 8, 8, 8}, {8, 8, 44, 24}},
          {{16, 8, 8, 8}, {52, 8, 8, 24}},
          {{0, 16, 8, 8}, {0, 0, 8, 8}},
          {{8, 16, 8, 8}, {8, 0, 44, 8}},
          {{16, 16, 8, 8}, {52, 0, 8, 8}}}},
        {"uneven insets",
         Rect(4, 6, 10, 8),
         Size(30, 30),
         {{{0, 0, 4, 6}, {0, 24, 4, 6}},
          {{4, 0, 10, 6}, {4, 24, 16, 6}},
          {{14, 0, 10, 6}, {20, 24, 10, 6}},
          {{0, 6, 4, 8}, {0, 10, 4, 14}},
          {{4, 6, 10, 8}, {4, 10, 16, 14}},
          {{14, 6, 10, 8}, {20, 10, 10, 14}},
          {{0, 14, 4, 10}, {0, 0, 4, 10}},
          {{4, 14, 10, 10}, {4, 0, 16, 10}},
          {{14, 14, 10, 10}, {20, 0, 10, 10}}}},
        // Narrower than both caps: the caps shrink in proportion and the centre column vanishes.
        {"narrower than the caps",
         Rect(),
         Size(10, 24),
         {{{0, 0, 8, 8}, {0, 16, 5, 8}},
          {{16, 0, 8, 8}, {5, 16, 5, 8}},
          {{0, 8, 8, 8}, {0, 8, 5, 8}},
          {{16, 8, 8, 8}, {5, 8, 5, 8}},
          {{0, 16, 8, 8}, {0, 0, 5, 8}},
          {{16, 16, 8, 8}, {5, 0, 5, 8}}}},
    };
    for (const Case& c : cases) {
        auto s = Scale9Sprite::createWithSpriteFrameName("nine.png");
        s->setCapInsets(c.insets);
        s->setPreferredSize(c.preferred);
        EXPECT_EQ(s->getContentSize(), c.preferred) << c.what;
        EXPECT_EQ(s->getPieces(), c.pieces) << c.what;
    }
}

TEST_F(Scale9SpriteTest, SizesFollowThePictureUntilSetAndThenStay) {
    auto s = Scale9Sprite::createWithSpriteFrameName("nine.png", Rect(2, 2, 20, 20));
    EXPECT_EQ(s->getPreferredSize(), Size(24, 24));
    EXPECT_EQ(s->getEffectiveCapInsets(), Rect(2, 2, 20, 20));
    s->setPreferredSize(Size(51, 50));
    s->setSpriteFrame("plain.png");
    EXPECT_EQ(s->getPreferredSize(), Size(51, 50)) << "a new picture keeps the preferred size";
    s->setContentSize(Size(70, 10));
    EXPECT_EQ(s->getPreferredSize(), Size(70, 10));
}

TEST_F(Scale9SpriteTest, InsetsOutsideThePictureAreLoggedAndUseTheMiddleThird) {
    auto s = Scale9Sprite::createWithSpriteFrameName("nine.png");
    // The insets would end at x = 20 + 10 = 30, beyond the 24-wide picture, so the whole rectangle
    // is replaced and not clamped.
    s->setCapInsets(Rect(20, 0, 10, 10));
    EXPECT_EQ(countLogs("cap insets"), 1u);
    EXPECT_EQ(s->getEffectiveCapInsets(), Rect(8, 8, 8, 8));
}

TEST_F(Scale9SpriteTest, DrawsEachPieceFromTheAtlas) {
    RecordingRenderer renderer;
    Scene* scene = runScene();
    auto s = Scale9Sprite::createWithSpriteFrameName("nine.png");
    s->setPreferredSize(Size(60, 40));
    s->setAnchorPoint(Vec2(0, 0));
    s->setOpacity(51);
    scene->addChild(s);
    Director::getInstance().setRenderer(&renderer);
    Director::getInstance().drawScene();
    // The director is shared by all tests and the renderer is a local, so the pointer is taken
    // back before the renderer goes out of scope.
    Director::getInstance().setRenderer(nullptr);
    auto draws = renderer.getTextureDraws();
    ASSERT_EQ(draws.size(), 9u);
    EXPECT_EQ(draws[0].source, Rect(100, 0, 8, 8));
    EXPECT_EQ(draws[0].bounds(), Rect(0, 32, 8, 8));
    // Index 4 is the centre piece: its part (8, 8) plus the frame's origin (100, 0) gives (108, 8)
    // in the atlas.
    EXPECT_EQ(draws[4].source, Rect(108, 8, 8, 8));
    EXPECT_EQ(draws[4].bounds(), Rect(8, 8, 44, 24));
    for (const auto& d : draws) EXPECT_EQ(d.tint.a, 51);

    auto empty = Scale9Sprite::create("pictures/gone.png");
    EXPECT_TRUE(empty->getPieces().empty());
    EXPECT_EQ(countLogs("pictures/gone.png"), 1u);
}

}  // namespace
