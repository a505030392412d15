/*
 * Tests sprites from two sides: the sizes and rectangles they report, and the draw calls they
 * cause once placed in a running scene. The fixture loads the shared atlas before each test, and
 * its draw helper runs one director frame against a recording renderer and returns the texture
 * draws. The cases cover trimmed, turned and flipped frames, inherited colour and opacity,
 * switching between frames and whole textures, and pictures that cannot be found.
 */
#include "engine/nodes/Sprite.h"

#include <gtest/gtest.h>

#include "engine/backends/headless/RecordingRenderer.h"
#include "tests/engine/textures/TexturesFixture.h"

namespace {

using namespace engine;

class SpriteTest : public texturetest::TexturesTest {
protected:
    void SetUp() override {
        TexturesTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas/atlas.plist"));
    }

    // Attaches the renderer for a single frame only, so the director is not left pointing at a
    // fixture member that dies with the test. Repeated calls return just the latest frame's draws,
    // which lets a test change the sprite and draw again.
    std::vector<DrawCall> draw() {
        Director::getInstance().setRenderer(&renderer);
        Director::getInstance().drawScene();
        Director::getInstance().setRenderer(nullptr);
        return renderer.getTextureDraws();
    }

    RecordingRenderer renderer;
};

TEST_F(SpriteTest, ContentIsTheUntrimmedPictureAndTheQuadSitsByTheOffset) {
    struct Case {
        const char* frame;
        bool flipX, flipY;
        Size content;
        Rect quad;
    };
    // The trimmed picture is 20 x 10 inside 40 x 30, so centring puts it at (10, 10) and the
    // offset moves it to (12, 7). Flipping negates the offset on that axis alone: x becomes 10 - 2
    // = 8, or y becomes 10 + 3 = 13. The turned frame reports its upright size, 40 x 20.
    const Case cases[] = {
        {"plain.png", false, false, {30, 20}, {0, 0, 30, 20}},
        {"turned.png", false, false, {40, 20}, {0, 0, 40, 20}},
        {"trimmed.png", false, false, {40, 30}, {12, 7, 20, 10}},  // centred, then moved by (2, -3)
        {"trimmed.png", true, false, {40, 30}, {8, 7, 20, 10}},    // the offset mirrors with the picture
        {"trimmed.png", false, true, {40, 30}, {12, 13, 20, 10}},
    };
    for (const Case& c : cases) {
        auto s = Sprite::createWithSpriteFrameName(c.frame);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        EXPECT_EQ(s->getContentSize(), c.content) << c.frame;
        EXPECT_EQ(s->getQuadRect(), c.quad) << c.frame << " " << c.flipX << c.flipY;
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
}

TEST_F(SpriteTest, DrawsWithTheCascadedColourAndOpacityWhereTheTreePutsIt) {
    Scene* scene = runScene();
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(Color3B(255, 128, 0));
    parent->setOpacity(128);
    scene->addChild(parent);
    auto s = Sprite::createWithSpriteFrameName("plain.png");
    s->setPosition(10, 10);
    s->setColor(Color3B(128, 255, 255));
    s->setOpacity(200);
    parent->addChild(s);

    auto draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    const DrawCall& d = draws[0];
    EXPECT_EQ(d.texture, data("atlas/atlas.png"));
    EXPECT_EQ(d.source, Rect(0, 0, 30, 20));
    // Colour and opacity multiply with the parent's, channel by channel over 255: red is 128 * 255
    // / 255 = 128, green 255 * 128 / 255 = 128, blue 0, and alpha 200 * 128 / 255 is cut to 100.
    EXPECT_EQ(d.tint, Color4B(128, 128, 0, 100));
    // Anchored at its centre: the 30 x 20 picture spans (-5, 0)..(25, 20) in the parent, doubled.
    EXPECT_EQ(d.bounds(), Rect(90, 100, 60, 40));
    // For an upright frame corner 0 is the bottom-left and corner 2 the top-right.
    EXPECT_EQ(d.corners[0], Vec2(90, 100));
    EXPECT_EQ(d.corners[2], Vec2(150, 140));

    s->setVisible(false);
    EXPECT_TRUE(draw().empty());
}

TEST_F(SpriteTest, ARotatedFrameIsTurnedBackUpright) {
    Scene* scene = runScene();
    auto s = Sprite::createWithSpriteFrameName("turned.png");
    s->setAnchorPoint(Vec2(0, 0));
    scene->addChild(s);
    auto draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    const DrawCall& d = draws[0];
    EXPECT_EQ(d.source, Rect(64, 0, 20, 40)) << "the area the turned picture covers in the texture";
    EXPECT_EQ(d.bounds(), Rect(0, 0, 40, 20));
    // The texture holds the picture turned clockwise: the area's top-left pixel is the picture's
    // bottom-left, its top-right the picture's top-left.
    EXPECT_EQ(d.corners[3], Vec2(0, 0));
    EXPECT_EQ(d.corners[2], Vec2(0, 20));
    EXPECT_EQ(d.corners[0], Vec2(40, 0));
    EXPECT_FALSE(d.flipX);
    EXPECT_FALSE(d.flipY);

    // Mirroring the picture across x runs along the area's y.
    s->setFlippedX(true);
    draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FALSE(draws[0].flipX);
    // The flip flags refer to the texture area's own axes, so a turned frame swaps them.
    EXPECT_TRUE(draws[0].flipY);
}

TEST_F(SpriteTest, TexturesWholeOrInPart) {
    auto whole = Sprite::create("fonts/test_0.png");
    ASSERT_NE(whole->getTexture(), nullptr);
    EXPECT_EQ(whole->getTextureRect(), Rect(0, 0, 64, 64));
    EXPECT_EQ(whole->getContentSize(), Size(64, 64));

    auto part = Sprite::createWithTexture(whole->getTexture(), Rect(10, 0, 10, 14));
    EXPECT_EQ(part->getContentSize(), Size(10, 14));
    SpriteFrame* f = part->getSpriteFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getRect(), Rect(10, 0, 10, 14));
    EXPECT_TRUE(part->isFrameDisplayed(f));

    // Switching to a frame and back to a texture file shows each picture whole.
    whole->setSpriteFrame("nine.png");
    EXPECT_EQ(whole->getContentSize(), Size(24, 24));
    EXPECT_EQ(whole->getTexture()->getPath(), data("atlas/atlas.png"));
    whole->setTexture("fonts/test_0.png");
    // The texture rectangle has to be reset together with the texture; otherwise the 24 x 24 area
    // of the previous frame would remain.
    EXPECT_EQ(whole->getTextureRect(), Rect(0, 0, 64, 64));
    EXPECT_FALSE(whole->isFrameDisplayed(SpriteFrameCache::getInstance().findSpriteFrame("nine.png")));
}

TEST_F(SpriteTest, MissingPicturesGiveEmptySpritesThatDrawNothing) {
    Scene* scene = runScene();
    auto noFile = Sprite::create("pictures/gone.png");
    auto noFrame = Sprite::createWithSpriteFrameName("gone.png");
    EXPECT_EQ(noFile->getTexture(), nullptr);
    EXPECT_EQ(noFrame->getTexture(), nullptr);
    EXPECT_EQ(noFile->getContentSize(), Size(0, 0));
    EXPECT_EQ(countLogs("pictures/gone.png"), 1u);
    // The opening quote in the pattern keeps the message about pictures/gone.png, where a slash
    // precedes the name, from being counted here.
    EXPECT_EQ(countLogs("\"gone.png\""), 1u);
    scene->addChild(noFile);
    scene->addChild(noFrame);
    EXPECT_TRUE(draw().empty());

    // An unknown name keeps what the sprite showed.
    auto s = Sprite::createWithSpriteFrameName("plain.png");
    s->setSpriteFrame("gone.png");
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    // The cast selects the pointer overload, since setSpriteFrame also takes a name. A null frame
    // is ignored just like an unknown name.
    s->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
}

}  // namespace
