/*
 * Draws small scenes with SdlRenderer into an offscreen frame and reads pixels back to check
 * scaling, tinting, rotation, clipping, texture caching and PNG output. A test sets the screen,
 * builds a scene, runs one or more frames through the Director and then samples colours. The
 * fixture owns the renderer and the Director borrows it, so the two are set up and taken down in a
 * fixed order. Samples are given either as frame pixels from the top left or as design points from
 * the bottom left, which are converted through the Director's view.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture.h"
#include "tests/backends/support/TestDrawing.h"

using namespace engine;
using namespace engine::testdraw;

namespace {

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};
// Lets GoogleTest print the colours of a failed comparison instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(" << p.r << "," << p.g << "," << p.b << ")";
}

class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        // The process id and the test name keep the folders of parallel runs and of different
        // tests apart.
        tmp = std::filesystem::temp_directory_path() /
              ("sdlrenderer-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(tmp);
        setScreen(320, 568, ResolutionPolicy::FixedWidth);
    }
    void TearDown() override {
        // The scene goes first, while the renderer still exists. The Director holds a plain
        // pointer, so it is cleared before the renderer is destroyed.
        Director::getInstance().reset();
        Director::getInstance().setRenderer(nullptr);
        renderer.reset();
        std::filesystem::remove_all(tmp);
    }
    // A frame of w x h pixels showing the 640 x 1136 design space with the policy.
    void setScreen(int w, int h, ResolutionPolicy policy) {
        auto& d = Director::getInstance();
        d.setFrameSize(static_cast<float>(w), static_cast<float>(h));
        d.setDesignResolutionSize(640, 1136, policy);
        std::string error;
        // SetUp creates the renderer on its first call here. A test that wants another size
        // resizes the same renderer, so what it has cached is not thrown away by a new object.
        if (renderer) {
            ASSERT_TRUE(renderer->resizeOffscreen(w, h));
        } else {
            renderer = SdlRenderer::createOffscreen(w, h, error);
            ASSERT_TRUE(renderer) << error;
        }
        d.setRenderer(renderer.get());
    }
    // The returned pointer owns nothing. The local reference ends on return and the Director keeps
    // the scene alive, so the pointer is good while that scene is running.
    Scene* runScene() {
        auto scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        return scene;
    }
    void frame() { Director::getInstance().mainLoop(1.0f / 60); }
    Pixel at(int x, int y) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        // EXPECT is used because GoogleTest's ASSERT macros need a function returning void. If the
        // read fails and leaves the size at 0, the range check below returns the -1 colour.
        EXPECT_TRUE(renderer->readFrame(rgba, w, h));
        // A colour of -1 equals no real pixel, so a sample outside the frame fails its check and
        // does not read past the buffer.
        if (x < 0 || y < 0 || x >= w || y >= h) return Pixel{-1, -1, -1};
        // Rows are packed from the top, 4 bytes to a pixel: in a frame 320 wide, pixel (10, 2)
        // starts at byte (2 * 320 + 10) * 4 = 2600.
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return Pixel{p[0], p[1], p[2]};
    }
    // Pixel at a design point (bottom-left origin) in the current view.
    Pixel atDesign(float x, float y) {
        auto& d = Director::getInstance();
        Rect vp = d.getViewport();
        float s = d.getViewScale();
        // Design y grows upwards and pixel rows grow downwards, hence the subtraction from the
        // height. On the 640 x 1136 screen the scale is 1, so design (110, 140) is pixel (110,
        // 996).
        return at(static_cast<int>(vp.origin.x + x * s),
                  static_cast<int>(vp.origin.y + (d.getWinSize().height - y) * s));
    }

    std::unique_ptr<SdlRenderer> renderer;
    std::filesystem::path tmp;
};

constexpr Pixel Red{255, 0, 0}, Blue{0, 0, 255}, Green{0, 255, 0}, Black{0, 0, 0}, White{255, 255, 255};

TEST_F(SdlRendererTest, FixedWidthMapsDesignUnitsOntoTheWholeFrame) {
    Scene* scene = runScene();
    // 320 pixels show 640 units: a 100-unit band at the bottom is 50 pixels high.
    auto band = LayerColor::create(Color4B(255, 0, 0, 255), 640, 100);
    scene->addChild(band);
    frame();
    EXPECT_EQ(at(0, 567), Red);
    // The 50 pixel band fills rows 518 to 567, so row 520 is just inside it and row 515 just
    // above.
    EXPECT_EQ(at(319, 520), Red);
    EXPECT_EQ(at(160, 515), Black);
}

TEST_F(SdlRendererTest, ShowAllLeavesBlackBarsThatNothingDrawsInto) {
    // A square-ish frame: 1136 design units tall fill 568 pixels, 640 units take 320 of 500.
    setScreen(500, 568, ResolutionPolicy::ShowAll);
    Scene* scene = runScene();
    // Larger than the design area, as a background often is.
    auto bg = LayerColor::create(Color4B(255, 255, 255, 255), 2000, 2000);
    // The layer reaches from -500 to 1500 design units, which at half scale is pixel -160 to 840.
    // Without a clip to the view it would cover both bars.
    bg->setPosition(-500, -500);
    scene->addChild(bg);
    frame();
    EXPECT_EQ(at(250, 284), White);
    EXPECT_EQ(at(95, 284), White);  // the view starts at x = 90
    EXPECT_EQ(at(85, 284), Black);
    EXPECT_EQ(at(415, 284), Black);  // and ends at x = 410
}

TEST_F(SdlRendererTest, TexturesAreTintedBlendedAndFlipped) {
    setScreen(640, 1136, ResolutionPolicy::ShowAll);
    Scene* scene = runScene();
    struct Case {
        bool flipX, flipY;
        Pixel left, right, top;
    } cases[] = {
        {false, false, Red, Blue, Green},
        {true, false, Blue, Red, Green},
        {false, true, Red, Blue, Red},  // the green top row now sits at the bottom
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        // The 8 x 8 texture is stretched over 80 units, so a texel is 10 units wide and the top
        // row covers y 170 to 180. The sample at y 178 falls in that row, and the samples at y 140
        // stay clear of it.
        auto q = QuadNode::create(marked(8, 8), Size(80, 80));
        q->setPosition(100, 100);
        q->flipX = c.flipX;
        q->flipY = c.flipY;
        scene->addChild(q);
        frame();
        SCOPED_TRACE(::testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        EXPECT_EQ(atDesign(110, 140), c.left);
        EXPECT_EQ(atDesign(170, 140), c.right);
        EXPECT_EQ(atDesign(110, 178), c.top);
    }

    // A white texture tinted red at half opacity over black gives half red.
    scene->removeAllChildren();
    auto q = QuadNode::create(solid(4, 4, Color4B(255, 255, 255, 255)), Size(50, 50));
    // White times the tint gives 255 red, and alpha 128 over black leaves 255 * 128 / 255 = 128.
    // The check allows 2 either way for rounding in the blend.
    q->tint = Color4B(255, 0, 0, 128);
    scene->addChild(q);
    frame();
    Pixel p = atDesign(25, 25);
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 0);
}

TEST_F(SdlRendererTest, RotatedRectanglesAreDrawnThroughTheirTransform) {
    setScreen(640, 1136, ResolutionPolicy::ShowAll);
    Scene* scene = runScene();
    // A 200 x 20 bar turned upright around its left end.
    auto bar = LayerColor::create(Color4B(0, 255, 0, 255), 200, 20);
    // With the anchor in use and set to the corner, both the position and the rotation refer to
    // the bar's lower left corner. A different pivot would move the bar away from the sampled
    // points.
    bar->setIgnoreAnchorPointForPosition(false);
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(300, 300);
    bar->setRotation(-90);  // counter-clockwise on screen
    scene->addChild(bar);
    frame();
    // Turned upright, the bar covers x 280 to 300 and y 300 to 500. The point (400, 310) lies
    // where the bar would be without the rotation, so it must be black.
    EXPECT_EQ(atDesign(290, 450), Green);
    EXPECT_EQ(atDesign(400, 310), Black);
}

TEST_F(SdlRendererTest, ClipsNestAndIntersect) {
    setScreen(640, 1136, ResolutionPolicy::ShowAll);
    Scene* scene = runScene();
    // The outer clip covers 100 to 400 both ways. The fill covers the whole screen, so the red
    // area that remains is exactly what the two clips let through.
    auto outer = ClipNode::create(Rect(100, 100, 300, 300));
    auto inner = ClipNode::create(Rect(200, 0, 400, 250));  // overlaps the outer clip at 200..400 x 100..250
    auto fill = LayerColor::create(Color4B(255, 0, 0, 255), 640, 1136);
    scene->addChild(outer);
    outer->addChild(inner);
    inner->addChild(fill);
    auto after = LayerColor::create(Color4B(0, 0, 255, 255), 50, 50);
    after->setPosition(0, 1000);  // drawn after the clips are popped
    scene->addChild(after);
    frame();
    EXPECT_EQ(atDesign(300, 200), Red);
    EXPECT_EQ(atDesign(150, 200), Black);  // inside outer only
    EXPECT_EQ(atDesign(300, 300), Black);  // inside outer, above inner
    // This point would turn red if the inner clip replaced the outer one instead of being cut by
    // it.
    EXPECT_EQ(atDesign(450, 200), Black);  // inside inner only
    // The blue square lies outside both clips, so it shows only if they were removed after their
    // children were drawn.
    EXPECT_EQ(atDesign(25, 1025), Blue);

    // A clip with no area hides everything beneath it.
    scene->removeAllChildren();
    // A zero-sized clip must not be taken for "no clip", or the fill would cover the screen.
    auto empty = ClipNode::create(Rect(10, 10, 0, 0));
    empty->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 640, 1136));
    scene->addChild(empty);
    frame();
    EXPECT_EQ(atDesign(320, 568), Black);
}

TEST_F(SdlRendererTest, GeneratedTexturesAreUploadedAgainWhenTheirVersionChanges) {
    setScreen(640, 1136, ResolutionPolicy::ShowAll);
    Scene* scene = runScene();
    auto tex = solid(4, 4, Color4B(255, 0, 0, 255));
    scene->addChild(QuadNode::create(tex, Size(40, 40)));
    frame();
    EXPECT_EQ(atDesign(20, 20), Red);
    std::vector<uint8_t> blue(4 * 4 * 4);
    // Pixels are four bytes in the order red, green, blue, alpha. Setting the third and fourth of
    // each gives opaque blue.
    for (size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
    ASSERT_TRUE(tex->updatePixels(4, 4, blue));
    frame();
    EXPECT_EQ(atDesign(20, 20), Blue);
    // A size change needs a new SDL texture, not an update of the old one.
    std::vector<uint8_t> green(8 * 2 * 4);
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
    ASSERT_TRUE(tex->updatePixels(8, 2, green));
    frame();
    EXPECT_EQ(atDesign(20, 20), Green);
}

TEST_F(SdlRendererTest, TexturesLeaveTheCacheWhenForgottenOrDestroyed) {
    setScreen(640, 1136, ResolutionPolicy::ShowAll);
    Scene* scene = runScene();
    auto kept = solid(2, 2, Color4B(255, 0, 0, 255));
    scene->addChild(QuadNode::create(kept, Size(10, 10)));
    // The node holds the one reference to this second texture, so removing the node later destroys
    // it.
    scene->addChild(QuadNode::create(solid(2, 2, Color4B(0, 255, 0, 255)), Size(10, 10)));
    frame();
    EXPECT_EQ(renderer->cachedTextureCount(), 2u);
    // Forgetting takes effect at once, without a frame or a sweep. No frame is drawn before the
    // count is read, so the texture is not uploaded again.
    renderer->forgetTexture(*kept);
    EXPECT_EQ(renderer->cachedTextureCount(), 1u);
    scene->removeAllChildren();  // the green texture dies with its node
    kept.reset();
    // 130 frames are more than one sweep interval, so a sweep falls within them wherever the
    // counter stood before.
    for (int i = 0; i < 130; ++i) frame();  // the sweep runs every 120 frames
    EXPECT_EQ(renderer->cachedTextureCount(), 0u);
}

TEST_F(SdlRendererTest, FileTexturesLoadFromTheirPathAndBrokenFilesDrawNothing) {
    setScreen(640, 1136, ResolutionPolicy::ShowAll);
    // A real PNG written with SDL_image.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 6, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    std::string png = (tmp / "blue.png").string();
    ASSERT_EQ(IMG_SavePNG(s, png.c_str()), 0);
    SDL_FreeSurface(s);
    std::string error;
    auto tex = Texture::createFromFile(png, &error);
    ASSERT_TRUE(tex) << error;

    // Same header, damaged body: the size reads, the pixels do not.
    std::string broken = (tmp / "broken.png").string();
    {
        std::string bytes;
        std::ifstream in(png, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        // The PNG signature takes 8 bytes and the header chunk 25, together 33. Cutting at 40
        // keeps the picture's size readable and leaves 7 bytes of what follows, too few to decode.
        bytes.resize(40);
        std::ofstream(broken, std::ios::binary) << bytes;
    }
    auto bad = Texture::createFromFile(broken, &error);
    ASSERT_TRUE(bad) << error;

    // Decoded when first drawn, or ahead on the decoder's threads: the same pixels, the same one report.
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "decoded when drawn");
        // Both passes start with nothing cached. The broken texture is forgotten too, so its
        // failure can be reported afresh and counted in the second pass.
        renderer->forgetTexture(*tex);
        renderer->forgetTexture(*bad);
        std::vector<std::string> logs;
        // The sink writes into a vector local to this pass, so it is taken out again before the
        // vector goes away.
        setLogSink([&](const std::string& l) { logs.push_back(l); });
        if (ahead) {
            renderer->prefetch(*tex);
            renderer->prefetch(*bad);
            renderer->prefetch(*tex);  // asked twice, decoded once
            std::string other = (tmp / "blue2.png").string();
            std::filesystem::copy_file(png, other, std::filesystem::copy_options::overwrite_existing);
            auto dropped = Texture::createFromFile(other, &error);
            ASSERT_TRUE(dropped) << error;
            renderer->prefetch(*dropped);
            // Its picture is neither drawn nor named in the count below. The point is that giving
            // up a requested decode does not disturb the two textures that are drawn.
            renderer->forgetTexture(*dropped);  // let go before it was drawn
        }
        Scene* scene = runScene();
        auto good = QuadNode::create(tex, Size(60, 60));
        scene->addChild(good);
        auto badNode = QuadNode::create(bad, Size(60, 60));
        badNode->setPosition(200, 0);
        scene->addChild(badNode);
        frame();
        // The second frame meets the broken texture again, which would add a second report if the
        // failure were not remembered.
        frame();
        setLogSink(nullptr);
        EXPECT_EQ(atDesign(30, 30), Blue);
        EXPECT_EQ(atDesign(230, 30), Black);
        int reports = 0;
        // The comparison adds 1 for a log line that names the broken file and 0 otherwise, so the
        // wording of the message does not matter.
        for (auto& l : logs) reports += l.find("broken.png") != std::string::npos;
        EXPECT_EQ(reports, 1) << "a broken picture is reported once, not every frame";
    }
}

TEST_F(SdlRendererTest, SavesTheLastFrameAsPng) {
    Scene* scene = runScene();
    // 568 units are 284 pixels here, so the band fills the lower half of the picture and leaves
    // the upper half black. A file saved upside down would swap the two samples.
    auto band = LayerColor::create(Color4B(255, 0, 0, 255), 640, 568);
    scene->addChild(band);
    frame();
    std::string path = (tmp / "frame.png").string();
    ASSERT_TRUE(renderer->saveFrameToPng(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    EXPECT_EQ(loaded->w, 320);
    EXPECT_EQ(loaded->h, 568);
    // The loaded file may come in another pixel layout, so it is converted before the bytes are
    // read as red, green and blue.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    auto* px = static_cast<uint8_t*>(rgba->pixels);
    auto pixel = [&](int x, int y) {
        // Rows are stepped by the surface's pitch, because SDL may pad them beyond width * 4
        // bytes.
        const uint8_t* p = px + y * rgba->pitch + x * 4;
        return Pixel{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(10, 560), Red);
    EXPECT_EQ(pixel(10, 10), Black);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);

    // The folder does not exist and saving reports failure with false; an empty path does the
    // same.
    EXPECT_FALSE(renderer->saveFrameToPng((tmp / "no-such-folder" / "frame.png").string()));
    EXPECT_FALSE(renderer->saveFrameToPng(""));
}

}  // namespace
