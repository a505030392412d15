// The software renderer draws only what changed since the last frame, skips what an opaque
// draw hides and copies pictures it filtered before. Each case here changes a scene frame by
// frame in one way and draws it both ways: with a renderer that builds on its last frame and
// with one that draws every frame whole. Every frame must be the same to the last bit.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>

#include "engine/backends/sdl/SdlRenderer.h"
#include "tests/backends/support/TestDrawing.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture.h"

using namespace engine;

namespace {

// A picture with soft alpha and colour in every pixel, so any misplaced draw shows.
RefPtr<Texture> picture(int w, int h, bool opaque, int seed) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto a = static_cast<uint8_t>(opaque ? 255 : (x * 7 + y * 13 + seed) % 256);
            px.insert(px.end(), {static_cast<uint8_t>(x * 11 + seed), static_cast<uint8_t>(y * 5 + seed * 3),
                                 static_cast<uint8_t>((x ^ y) * 9), a});
        }
    return Texture::createFromPixels(w, h, std::move(px));
}

using engine::testdraw::ClipNode;

// An opaque picture over the whole design area, scaled up, as the screens' backgrounds are.
RefPtr<Sprite> background() {
    auto bg = Sprite::createWithTexture(picture(64, 114, true, 1));
    bg->setAnchorPoint(Vec2(0, 0));
    bg->setScale(10);
    return bg;
}

// Half the design size, where every picture is scaled, and the design size itself.
int Width = 320, Height = 568;

void setScreen(int w, int h, ResolutionPolicy policy) {
    auto& d = Director::getInstance();
    d.setFrameSize(static_cast<float>(w), static_cast<float>(h));
    d.setDesignResolutionSize(640, 1136, policy);
}

struct Case {
    const char* what;
    // Called before each frame with the frame's number.
    std::function<void(Scene&, int)> step;
};

// Two renderers on one scene: one that builds on its last frame, one that draws whole frames.
class TwoRenderers : public ::testing::Test {
protected:
    void start(bool full) {
        Director::getInstance().reset();
        Width = full ? 640 : 320;
        Height = full ? 1136 : 568;
        std::string error;
        optimised = SdlRenderer::createOffscreen(Width, Height, error);
        whole = SdlRenderer::createOffscreen(Width, Height, error);
        ASSERT_TRUE(optimised && whole) << error;
        whole->setDamageTracking(false);
        setScreen(Width, Height, ResolutionPolicy::FixedWidth);
    }
    void TearDown() override { Director::getInstance().reset(); }
    // Draws the scene with both renderers; true when the frames are the same.
    ::testing::AssertionResult drawBoth(Scene& scene) {
        std::vector<uint8_t> a, b;
        int w = 0, h = 0;
        for (SdlRenderer* r : {optimised.get(), whole.get()}) {
            r->beginFrame();
            scene.visit(*r, AffineTransform::identity());
            r->endFrame();
        }
        optimised->readFrame(a, w, h);
        whole->readFrame(b, w, h);
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "frames of other sizes";
        for (size_t i = 0; i < a.size(); i += 4)
            if (std::memcmp(&a[i], &b[i], 4) != 0) {
                size_t p = i / 4;
                return ::testing::AssertionFailure()
                       << "pixel (" << p % static_cast<size_t>(w) << "," << p / static_cast<size_t>(w) << ") is "
                       << int(a[i]) << "," << int(a[i + 1]) << "," << int(a[i + 2]) << " instead of " << int(b[i])
                       << "," << int(b[i + 1]) << "," << int(b[i + 2]);
            }
        return ::testing::AssertionSuccess();
    }
    static int64_t damagedArea(const SdlRenderer& r) {
        int64_t area = 0;
        for (const PixelBox& b : r.lastDamage()) area += b.area();
        return area;
    }

    std::unique_ptr<SdlRenderer> optimised, whole;
};

class DamageTrackingTest : public TwoRenderers, public ::testing::WithParamInterface<std::tuple<Case, bool>> {
protected:
    void SetUp() override { start(std::get<1>(GetParam())); }
};

class OneChangeTest : public TwoRenderers, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { start(GetParam()); }
};

TEST_P(DamageTrackingTest, EveryFrameIsTheWholeFramesExactCopy) {
    auto scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    // A background, pictures of every kind over it, a clipped list and a dimming layer.
    scene->addChild(background(), 0, "bg");
    for (int i = 0; i < 12; ++i) {
        auto s = Sprite::createWithTexture(picture(40 + i, 30 + 2 * i, i % 3 == 0, i));
        s->setPosition(60.0f + 45.0f * static_cast<float>(i), 200.0f + 60.0f * static_cast<float>(i));
        s->setScale(i % 2 ? 1.0f : 0.73f);
        scene->addChild(s, 1, "s" + std::to_string(i));
    }
    auto clip = ClipNode::create(Rect(100, 600, 300, 200));
    for (int i = 0; i < 4; ++i) {
        auto s = Sprite::createWithTexture(picture(90, 90, false, 40 + i));
        s->setPosition(120.0f + 80.0f * static_cast<float>(i), 700);
        clip->addChild(s, 0, "c" + std::to_string(i));
    }
    scene->addChild(clip, 2, "clip");
    auto dim = LayerColor::create(Color4B(0, 0, 0, 150), 640, 1136);
    dim->setVisible(false);
    scene->addChild(dim, 3, "dim");

    const Case& c = std::get<0>(GetParam());
    for (int frame = 0; frame < 40; ++frame) {
        c.step(*scene, frame);
        ASSERT_TRUE(drawBoth(*scene)) << c.what << ", frame " << frame;
    }
    // A frame that changes nothing draws nothing.
    ASSERT_TRUE(drawBoth(*scene));
    EXPECT_EQ(damagedArea(*optimised), 0) << c.what;
}

Node* child(Scene& s, const std::string& name) { return s.getChildByName(name); }

const Case Cases[] = {
    {"nothing moves", [](Scene&, int) {}},
    {"a sprite moves by fractions of a pixel",
     [](Scene& s, int f) { child(s, "s3")->setPosition(150.0f + 0.37f * float(f), 380.0f + 0.61f * float(f)); }},
    {"a scaled sprite moves and scales",
     [](Scene& s, int f) {
         Node* n = child(s, "s4");
         n->setPosition(250.0f + 3.0f * float(f), 460);
         n->setScale(0.5f + 0.02f * float(f));
     }},
    {"a sprite turns",
     [](Scene& s, int f) { child(s, "s5")->setRotation(7.0f * float(f)); }},
    {"opacity and colour change",
     [](Scene& s, int f) {
         auto* n = static_cast<Sprite*>(child(s, "s6"));
         n->setOpacity(static_cast<uint8_t>(255 - 6 * f));
         n->setColor(Color3B(255, static_cast<uint8_t>(200 - 3 * f), 90));
     }},
    {"sprites appear and disappear",
     [](Scene& s, int f) {
         for (int i = 0; i < 12; ++i) child(s, "s" + std::to_string(i))->setVisible((i + f) % 4 != 0);
     }},
    {"the dimming layer comes and goes over a moving sprite",
     [](Scene& s, int f) {
         child(s, "dim")->setVisible(f % 10 >= 5);
         child(s, "s2")->setPositionX(100.0f + 5.0f * float(f));
     }},
    {"a clipped list scrolls",
     [](Scene& s, int f) {
         Node* clip = child(s, "clip");
         for (int i = 0; i < 4; ++i)
             clip->getChildByName("c" + std::to_string(i))
                 ->setPositionY(700.0f - 9.5f * float(f) + 60.0f * float(i % 2));
     }},
    {"the clip itself moves",
     [](Scene& s, int f) { static_cast<ClipNode*>(child(s, "clip"))->rect_.origin.x = 100.0f + 4.0f * float(f); }},
    {"a picture's pixels change in place",
     [](Scene& s, int f) {
         auto* n = static_cast<Sprite*>(child(s, "s7"));
         RefPtr<Texture> fresh = picture(47, 44, false, 100 + f);
         n->getTexture()->updatePixels(47, 44, std::vector<uint8_t>(*fresh->getPixels()));
     }},
    {"the order of drawing changes",
     [](Scene& s, int f) {
         child(s, "s8")->setLocalZOrder(f % 2 ? 1 : 5);
         child(s, "s9")->setPosition(460.0f - 10.0f * float(f % 5), 720);
     }},
    {"the background goes and comes back",
     [](Scene& s, int f) { child(s, "bg")->setVisible(f % 7 != 3); }},
    {"the window changes shape (show-all bars)",
     [](Scene& s, int f) {
         if (f == 10) setScreen(Width, Height - 100, ResolutionPolicy::ShowAll);
         if (f == 20) setScreen(Width, Height, ResolutionPolicy::FixedWidth);
         child(s, "s1")->setPositionX(200.0f + float(f));
     }},
    {"everything moves",
     [](Scene& s, int f) {
         for (int i = 0; i < 12; ++i) {
             Node* n = child(s, "s" + std::to_string(i));
             n->setPosition(n->getPosition() + Vec2(std::sin(float(f + i)) * 9, std::cos(float(f * i)) * 7));
         }
     }},
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<Case, bool>>& info) {
    std::string name;
    for (const char* p = std::get<0>(info.param).what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name + (std::get<1>(info.param) ? "_640x1136" : "_320x568");
}

INSTANTIATE_TEST_SUITE_P(Changes, DamageTrackingTest, ::testing::Combine(::testing::ValuesIn(Cases), ::testing::Bool()),
                         caseName);

TEST_P(OneChangeTest, AFrameWithOneChangeDrawsLittleMoreThanThatChange) {
    auto scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    scene->addChild(background());
    auto dim = LayerColor::create(Color4B(0, 0, 0, 150), 640, 1136);
    scene->addChild(dim);
    auto letter = Sprite::createWithTexture(picture(20, 24, false, 3));
    letter->setPosition(300, 300);
    letter->setVisible(false);
    scene->addChild(letter);
    ASSERT_TRUE(drawBoth(*scene));
    EXPECT_EQ(damagedArea(*optimised), int64_t(Width) * Height) << "the first frame is drawn whole";
    letter->setVisible(true);
    ASSERT_TRUE(drawBoth(*scene));
    // The letter's own pixels (10 x 12 or 20 x 24), and a pixel's edge of rounding.
    const int side = Width / 32;
    EXPECT_GT(damagedArea(*optimised), 0);
    EXPECT_LE(damagedArea(*optimised), (side + 2) * (side * 6 / 5 + 2));
}

INSTANTIATE_TEST_SUITE_P(Sizes, OneChangeTest, ::testing::Bool());

}  // namespace
