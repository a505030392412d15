/*
 * Checks which part of its picture a progress timer shows and how that part is drawn. The bar
 * tests need no sprite or renderer and look only at the visible fraction and the stored values.
 * The fixture tests load an atlas, put timers in a scene and read the draw calls back from a
 * recording renderer. Fractions count upwards from the bottom left corner, while texture rows
 * count downwards from the top, so filling upwards starts with the last rows.
 */
#include "engine/nodes/ProgressTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/backends/headless/RecordingRenderer.h"
#include "tests/engine/textures/TexturesFixture.h"

namespace {

using namespace engine;

std::string show(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "{%g,%g,%g,%g}", r.minX(), r.minY(), r.size.width, r.size.height);
    return buf;
}

// Fractions of a picture come out a float's hair away from whole pixels.
::testing::AssertionResult near(const Rect& got, const Rect& want) {
    // Also serves for rectangles in pixels, where it is far less than one pixel.
    const float eps = 1e-4f;
    if (std::abs(got.minX() - want.minX()) < eps && std::abs(got.minY() - want.minY()) < eps &&
        std::abs(got.size.width - want.size.width) < eps &&
        std::abs(got.size.height - want.size.height) < eps)
        return ::testing::AssertionSuccess();
    // Puts both rectangles in the message, as a bare EXPECT_TRUE would only say false.
    return ::testing::AssertionFailure() << show(got) << " is not " << show(want);
}

TEST(ProgressTimerBar, ShowsThePartTheMidpointAndRateSay) {
    struct Case {
        const char* what;
        Vec2 mid, rate;
        float percent;
        Rect fraction;
    };
    const Case cases[] = {
        {"experience bar: from the left", {0, 0}, {1, 0}, 30, {0, 0, 0.3f, 1}},
        {"heart gauge: from the bottom", {0.5f, 0}, {0, 1}, 40, {0, 0, 1, 0.4f}},
        {"from the right", {1, 0.5f}, {1, 0}, 30, {0.7f, 0, 0.3f, 1}},
        {"from the top", {0, 1}, {0, 1}, 25, {0, 0.75f, 1, 0.25f}},
        {"from the middle outwards", {0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}},
        {"both axes", {0, 0}, {1, 1}, 50, {0, 0, 0.5f, 0.5f}},
        {"empty", {0, 0}, {1, 0}, 0, {0, 0, 0, 1}},
        {"full", {0, 0}, {1, 0}, 100, {0, 0, 1, 1}},
        {"over 100 is full", {0, 0}, {1, 0}, 150, {0, 0, 1, 1}},
        {"below 0 is empty", {0.5f, 0}, {0, 1}, -5, {0, 0, 1, 0}},
    };
    // On an axis with rate 1 the shown length is the percentage, and with rate 0 it is the whole
    // side. The midpoint shares out the empty rest: from the right at 30 the start is 1 x (1 -
    // 0.3) = 0.7, and from the middle at 50 it is 0.5 x (1 - 0.5) = 0.25.
    for (const Case& c : cases) {
        // A timer without a sprite still works out its fraction, so no texture is needed here.
        auto t = ProgressTimer::create(nullptr);
        t->setType(ProgressTimer::Type::Bar);
        t->setMidpoint(c.mid);
        t->setBarChangeRate(c.rate);
        t->setPercentage(c.percent);
        EXPECT_TRUE(near(t->getVisibleFraction(), c.fraction)) << c.what;
    }
}

TEST(ProgressTimerBar, KeepsWholePercentsExactAndRefusesNonNumbers) {
    auto t = ProgressTimer::create(nullptr);
    // The header gauge counts up by adding 1 to what it reads back; drift would skip a step.
    for (int i = 0; i <= 100; ++i) {
        // The first round adds 0 and so also checks that a new timer starts at 0.
        t->setPercentage(t->getPercentage() + (i ? 1.0f : 0.0f));
        ASSERT_EQ(t->getPercentage(), float(i));
    }
    t->setPercentage(std::nanf(""));
    EXPECT_EQ(t->getPercentage(), 0);
    t->setMidpoint(Vec2(std::nanf(""), 2));
    // The NaN becomes 0 and the 2 is clamped to 1, each axis on its own.
    EXPECT_EQ(t->getMidpoint(), Vec2(0, 1));
}

class ProgressTimerTest : public texturetest::TexturesTest {
protected:
    void SetUp() override {
        TexturesTest::SetUp();
        // If the atlas fails to load, SetUp() ends here and the test body is skipped, but
        // TearDown() still runs.
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas/atlas.plist"));
        Director::getInstance().setRenderer(&renderer);
    }
    void TearDown() override {
        // The director holds a plain pointer to the fixture's renderer, so it must let go before
        // the fixture is destroyed.
        Director::getInstance().setRenderer(nullptr);
        TexturesTest::TearDown();
    }
    // Draws one frame and returns its textured draws; the tests count on draws of earlier frames
    // not being in the list.
    std::vector<DrawCall> draw() {
        Director::getInstance().drawScene();
        return renderer.getTextureDraws();
    }
    RecordingRenderer renderer;
};

TEST_F(ProgressTimerTest, DrawsOnlyTheFilledPartOfItsPicture) {
    Scene* scene = runScene();
    // gauge.png: 100 x 10 at (0, 44) of the atlas.
    auto bar = ProgressTimer::create(Sprite::createWithSpriteFrameName("gauge.png"));
    EXPECT_EQ(bar->getContentSize(), Size(100, 10));
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(30);
    // With the anchor in the corner, the position is the lower left corner of the drawn rectangle.
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(200, 300);
    scene->addChild(bar);
    auto draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    // 30 percent of 100 is 30 columns, taken from the left edge of the picture at (0, 44).
    EXPECT_TRUE(near(draws[0].source, Rect(0, 44, 30, 10)));
    EXPECT_TRUE(near(draws[0].bounds(), Rect(200, 300, 30, 10)));

    // Filling upwards takes the bottom rows of the picture, which are the last rows of the texture.
    auto gauge = ProgressTimer::create(Sprite::createWithSpriteFrameName("plain.png"));
    gauge->setMidpoint(Vec2(0.5f, 0));
    gauge->setBarChangeRate(Vec2(0, 1));
    gauge->setPercentage(25);
    gauge->setAnchorPoint(Vec2(0, 0));
    // Taken out first, so that the single draw expected next can only be the gauge's.
    bar->removeFromParent();
    scene->addChild(gauge);
    draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    // The picture is 30 x 20, so 25 percent is 5 rows, and the bottom ones start at row 20 - 5 =
    // 15.
    EXPECT_TRUE(near(draws[0].source, Rect(0, 15, 30, 5)));
    EXPECT_TRUE(near(draws[0].bounds(), Rect(0, 0, 30, 5)));

    gauge->setPercentage(0);
    // At 0 the draw call is left out altogether, not issued with an empty rectangle.
    EXPECT_TRUE(draw().empty());
}

TEST_F(ProgressTimerTest, TintCombinesTheSpriteAndTheTimer) {
    Scene* scene = runScene();
    auto sprite = Sprite::createWithSpriteFrameName("gauge.png");
    sprite->setColor(Color3B(255, 0, 255));
    auto bar = ProgressTimer::create(sprite);
    bar->setPercentage(100);
    bar->setOpacity(102);
    bar->setColor(Color3B(128, 255, 255));
    scene->addChild(bar);
    auto draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    // The colours multiply per channel: red 255 x 128 / 255 = 128, green 0 x 255 / 255 = 0, blue
    // 255. The alpha of 102 is the timer's opacity.
    EXPECT_EQ(draws[0].tint, Color4B(128, 0, 255, 102));
}

TEST_F(ProgressTimerTest, RadialIsLoggedOnceAndDrawnAsABar) {
    auto t = ProgressTimer::create(Sprite::createWithSpriteFrameName("gauge.png"));
    t->setType(ProgressTimer::Type::Radial);
    // Set twice on purpose, to show that the message is not repeated.
    t->setType(ProgressTimer::Type::Radial);
    EXPECT_EQ(countLogs("radial"), 1u);
    Scene* scene = runScene();
    t->setPercentage(50);
    scene->addChild(t);
    EXPECT_EQ(draw().size(), 1u);

    auto blank = ProgressTimer::create(nullptr);
    blank->setPercentage(50);
    scene->addChild(blank);
    // The first timer is still in the scene, so the count stays at 1 rather than dropping to 0.
    EXPECT_EQ(draw().size(), 1u) << "a timer without a sprite draws nothing";
}

}  // namespace
