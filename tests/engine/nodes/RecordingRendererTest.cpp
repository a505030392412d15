/*
 * Drives RecordingRenderer through one scripted frame and reads back the list of calls it kept.
 * Clip pushes, pops and drawing calls land in that list in the order made, together with the clip
 * in force, so the expectations pick calls by index. A second beginFrame then shows that the list
 * starts over.
 */
#include "engine/backends/headless/RecordingRenderer.h"

#include <gtest/gtest.h>

#include "engine/textures/Texture.h"

namespace {

using namespace engine;

TEST(RecordingRenderer, RecordsAFrameWithTheClipInForce) {
    RecordingRenderer r;
    auto generated = Texture::createFromPixels(2, 2, std::vector<uint8_t>(16, 255));
    r.beginFrame();
    EXPECT_TRUE(r.isInFrame());
    r.pushClip(Rect(0, 0, 100, 100));
    r.pushClip(Rect(50, 50, 100, 100));
    AffineTransform moved{1, 0, 0, 1, 10, 20};
    r.drawTexture(*generated, Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), moved, Color4B(1, 2, 3, 4), true, false);
    r.popClip();
    r.drawRect(Rect(0, 0, 5, 5), AffineTransform::identity(), Color4B(9, 9, 9, 9));
    r.popClip();
    r.drawRect(Rect(0, 0, 5, 5), AffineTransform::identity(), Color4B(9, 9, 9, 9));
    r.endFrame();

    const auto& calls = r.getCalls();
    // Two pushes, the texture, a pop, a rectangle, a pop and the last rectangle make seven;
    // beginFrame and endFrame add no entry. The size is asserted first because the indexes below
    // rely on it.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[1].clip, Rect(50, 50, 50, 50)) << "nested clips intersect";
    const DrawCall& tex = calls[2];
    EXPECT_EQ(tex.texture, "generated");
    EXPECT_EQ(tex.bounds(), Rect(10, 20, 4, 4));
    EXPECT_TRUE(tex.clipped);
    EXPECT_EQ(tex.clip, Rect(50, 50, 50, 50));
    EXPECT_TRUE(tex.flipX);
    EXPECT_EQ(tex.describe(), "texture generated src=0,0,2,2 at=10,20,4,4 tint=1,2,3,4 flipX");
    EXPECT_EQ(calls[4].clip, Rect(0, 0, 100, 100)) << "the outer clip again";
    EXPECT_TRUE(calls[4].clipped);
    EXPECT_FALSE(calls[6].clipped);
    EXPECT_EQ(r.getTextureDraws().size(), 1u);
    EXPECT_EQ(r.getFrameCount(), 1u);
    EXPECT_FALSE(r.isInFrame());

    r.beginFrame();
    EXPECT_TRUE(r.getCalls().empty()) << "each frame starts a fresh list";
    EXPECT_FALSE(r.saveFrameToPng("/tmp/never.png"));
}

}  // namespace
