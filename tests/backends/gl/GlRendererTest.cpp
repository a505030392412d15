/*
 * Draws small scenes through the GL renderer on a hidden window's context and checks the pixels
 * that come back. The drawing comparison runs each scene through the Director twice, first with
 * the GL renderer and then with the software one, and measures how far the two frames differ. The
 * other tests look at GL alone: new uploads after a texture changes, frames held back while a
 * picture is pending, and captures taken after presenting. The Director is a singleton that keeps
 * a plain pointer to the current renderer, so that pointer has to be cleared before a renderer
 * dies.
 */
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/sdl/SdlPictureSource.h"
#include "engine/backends/sdl/PngFile.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture.h"
#include "tests/backends/support/PinGlDriver.h"
#include "tests/backends/support/TestDrawing.h"

using namespace engine;
using namespace engine::testdraw;

namespace {

// 640 x 1136 design units are fitted by width, so one unit is 180 / 640 = 0.28125 pixels and the
// design height comes to 319.5 of the 320 rows.
constexpr int Width = 180, Height = 320;

// A picture source that hands out a picture only once it is told the picture has arrived.
class LatePictures : public GlPictureSource {
public:
    // Counts the request before deciding, so refused requests show in the counter too. Once the
    // flag is set, the real source does the upload and its result is passed on.
    Result upload(const Texture& texture) override {
        ++asked;
        if (!arrived) return Result::Pending;
        return real.upload(texture);
    }
    SdlPictureSource real;
    bool arrived = false;
    int asked = 0;
};

// A GL ES 2 context on SDL's off-screen video driver (EGL, no display needed), beside the
// software renderer, so every frame can be drawn both ways.
class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hint is read when the video subsystem starts, so it has to be set before the init
        // call. In the same way the GL attributes below must be set before the window is created.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("gl", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        // A machine without GL skips the test instead of failing it. Skipping returns from here at
        // once, yet TearDown still runs, which is why it checks the window and the context for
        // null.
        if (!window) GTEST_SKIP() << "no GL window: " << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        if (!context) GTEST_SKIP() << "no GL ES 2 context: " << SDL_GetError();
        pinGlDriver();
        Director::getInstance().reset();
        auto& d = Director::getInstance();
        d.setFrameSize(Width, Height);
        d.setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
        std::string error;
        gl = makeGl(&pictures, false, error);
        ASSERT_TRUE(gl) << error;
        software = SdlRenderer::createOffscreen(Width, Height, error);
        ASSERT_TRUE(software) << error;
    }
    void TearDown() override {
        // Order matters from here on: the Director lets go of its scene and renderer first, then
        // the renderers are destroyed while the GL context still exists, then the context goes,
        // and its window last.
        Director::getInstance().reset();
        Director::getInstance().setRenderer(nullptr);
        gl.reset();
        software.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::unique_ptr<GlRenderer> makeGl(GlPictureSource* source, bool hold, std::string& error) {
        GlRenderer::Options o;
        o.pictures = source;
        // Reports a fixed size, so the renderer's output matches the software renderer's pixel for
        // pixel without asking the window.
        o.outputSize = [](int& w, int& h) {
            w = Width;
            h = Height;
        };
        o.writePng = writePngFileOrLog;
        o.holdIncompleteFrames = hold;
        return GlRenderer::create(std::move(o), error);
    }
    Scene* runScene() {
        auto scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        return scene;
    }
    // Makes the given renderer current, runs one main loop step of 1/60 second and returns the
    // frame as RGBA bytes. The renderer stays current afterwards. Failures are EXPECTs because
    // gtest's fatal assertions need a function that returns void.
    std::vector<uint8_t> drawWith(Renderer& r) {
        Director::getInstance().setRenderer(&r);
        Director::getInstance().mainLoop(1.0f / 60);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        // The frame is read from one of the fixture's own two renderers, so this must be called
        // with one of those; a renderer made inside a test is driven by hand instead.
        if (&r == gl.get())
            EXPECT_TRUE(gl->readFrame(rgba, w, h));
        else
            EXPECT_TRUE(software->readFrame(rgba, w, h));
        return rgba;
    }
    // Largest and mean difference of any channel between the two renderers' frames.
    void compare(int& worst, double& mean) {
        // The scene is stepped once for each renderer, so it must look the same in two successive
        // steps. A scene that moves with time would differ even with both renderers right.
        std::vector<uint8_t> a = drawWith(*gl), b = drawWith(*software);
        // Returns the results by reference because a fatal assertion needs a void function. On a
        // size mismatch it leaves only this helper, with both results as the caller set them.
        ASSERT_EQ(a.size(), b.size());
        worst = 0;
        double sum = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            int d = std::abs(int(a[i]) - int(b[i]));
            worst = std::max(worst, d);
            sum += d;
        }
        mean = sum / static_cast<double>(a.size());
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Declared before the GL renderer, which is given its address, so that it is destroyed after
    // it.
    SdlPictureSource pictures;
    std::unique_ptr<GlRenderer> gl;
    std::unique_ptr<SdlRenderer> software;
};

const char* atlasPicture() { return CLUBROOM_TEST_DATA "/atlas/atlas.png"; }

// The first byte of the frame's middle pixel (the design area does not quite reach the top row).
constexpr size_t Middle = (static_cast<size_t>(Height / 2) * Width + Width / 2) * 4;

TEST_F(GlRendererTest, DrawsWhatTheSoftwareRendererDraws) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> build;
        // Blending rounds differently in the two renderers. Black at alpha 128 over red 200 gives
        // 200 * 127 / 255 = 99.6, which may end as 99 or 100, so exact equality can't be asked
        // for.
        int worst;  // largest channel difference allowed (edges of scaled or turned quads)
    };
    const Case cases[] = {
        {"solid and half-transparent rectangles",
         [](Scene& s) {
             s.addChild(LayerColor::create(Color4B(200, 40, 10, 255), 640, 600));
             // At 900 units this is taller than the 600-unit layer below, so it blends over both
             // the colour and the empty background.
             auto dim = LayerColor::create(Color4B(0, 0, 0, 128), 400, 900);
             dim->setPosition(100, 100);
             s.addChild(dim);
         },
         2},
        {"a picture file at its own size, tinted and fading",
         [](Scene& s) {
             auto sprite = Sprite::create(atlasPicture());
             sprite->setAnchorPoint(Vec2(0, 0));
             sprite->setPosition(40, 300);
             sprite->setScale(2);  // 2 design units are one pixel here
             sprite->setColor(Color3B(255, 128, 64));
             sprite->setOpacity(180);
             s.addChild(sprite);
         },
         3},
        {"flips and a clip",
         [](Scene& s) {
             auto clip = ClipNode::create(Rect(0, 0, 300, 500));
             // The quad is 400 units wide and the clip 300, so the clip has to cut part of it
             // away.
             auto q = QuadNode::create(marked(8, 8), Size(400, 400));
             q->flipX = true;
             q->flipY = true;
             clip->addChild(q);
             s.addChild(clip);
         },
         2},
        {"a turned and scaled quad",
         [](Scene& s) {
             auto q = QuadNode::create(marked(16, 16), Size(200, 200));
             q->setPosition(320, 560);
             q->setRotation(30);
             // 200 units scaled by 1.5 and by 0.28125 make a side of about 84 pixels.
             q->setScale(1.5f);
             s.addChild(q);
         },
         255},  // the edges of a turned quad are sampled differently; the mean holds the rest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = runScene();
        c.build(*scene);
        int worst = 0;
        double mean = 0;
        compare(worst, mean);
        EXPECT_LE(worst, c.worst);
        // The mean runs over 180 * 320 * 4 = 230400 channel values, alpha included. Staying below
        // 1.0 allows about 900 of them to be off by the full 255, enough for stray edge pixels but
        // not for a misplaced quad.
        EXPECT_LT(mean, 1.0);
    }
}

TEST_F(GlRendererTest, AGeneratedTextureIsTakenAgainWhenItsPixelsChange) {
    Scene* scene = runScene();
    RefPtr<Texture> t = solid(4, 4, Color4B(255, 0, 0, 255));
    auto q = QuadNode::create(t, Size(640, 1136));
    scene->addChild(q);
    std::vector<uint8_t> first = drawWith(*gl);
    EXPECT_EQ(first[Middle], 255);
    std::vector<uint8_t> blue;
    // 4 x 4 pixels make 16 RGBA groups, the amount that updatePixels is told to expect.
    for (int i = 0; i < 16; ++i) blue.insert(blue.end(), {0, 0, 255, 255});
    ASSERT_TRUE(t->updatePixels(4, 4, blue));
    std::vector<uint8_t> second = drawWith(*gl);
    // Red must be gone and blue present. A renderer that kept using its first upload would still
    // show red 255 here.
    EXPECT_EQ(second[Middle], 0);
    EXPECT_EQ(second[Middle + 2], 255);
    // The quad still refers to the texture, but the renderer's cached copy was the only one, so
    // the count falls to zero.
    gl->forgetTexture(*t);
    EXPECT_EQ(gl->cachedTextureCount(), 0u);
}

TEST_F(GlRendererTest, AHeldFrameShowsOnlyOnceEveryPictureHasArrived) {
    LatePictures late;
    std::string error;
    // A second GL renderer on the fixture's context. It is declared after its picture source and
    // so is destroyed before it.
    std::unique_ptr<GlRenderer> held = makeGl(&late, true, error);
    ASSERT_TRUE(held) << error;
    auto& d = Director::getInstance();
    d.setRenderer(held.get());
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 640, 1136));
    d.mainLoop(1.0f / 60);
    ASSERT_TRUE(held->lastFrameComplete());
    // Reads the window's own framebuffer instead of asking the renderer for its frame, because the
    // test is about what was put on show. Index 1 is the green byte.
    auto outputGreen = [] {
        uint8_t px[4] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(Width / 2, Height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return int(px[1]);
    };
    EXPECT_EQ(outputGreen(), 255);

    auto sprite = Sprite::create(atlasPicture());
    sprite->setScale(40);  // covers the screen
    sprite->setPosition(320, 568);
    scene->addChild(sprite);
    d.mainLoop(1.0f / 60);
    // The source answers Pending for the one sprite, so the frame counts as incomplete with one
    // picture missing, and the green from the frame before must stay on show.
    EXPECT_FALSE(held->lastFrameComplete());
    EXPECT_EQ(held->lastFramePending(), 1);
    EXPECT_EQ(outputGreen(), 255) << "the output keeps the last complete frame";

    late.arrived = true;
    d.mainLoop(1.0f / 60);
    EXPECT_TRUE(held->lastFrameComplete());
    EXPECT_NE(outputGreen(), 255) << "the picture now covers the green";
    // Remembers the count after the successful upload; one more request in the next frame would
    // raise it.
    int asked = late.asked;
    d.mainLoop(1.0f / 60);
    EXPECT_EQ(late.asked, asked) << "an uploaded picture is not asked for again";
    // The local renderer dies when the test body ends, before TearDown runs, so the Director must
    // drop its pointer here.
    d.setRenderer(nullptr);
}

TEST_F(GlRendererTest, ASavedFrameIsTheSceneEvenAfterTheWindowShowedIt) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 640, 1136));
    drawWith(*gl);
    // A swap leaves the back buffer undefined; clearing it stands in for that.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Tells the renderer its frame has been shown. Saving and reading from now on must not depend
    // on the window's contents, which were just cleared to white.
    gl->framePresented();
    std::filesystem::path file = std::filesystem::temp_directory_path() / "gl-renderer-frame.png";
    ASSERT_TRUE(gl->saveFrameToPng(file.string()));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(gl->readFrame(rgba, w, h));
    EXPECT_EQ(w, Width);
    EXPECT_EQ(rgba[Middle + 2], 255);
    // This check tells the scene from the cleared window: both have blue 255, but white has red
    // 255 as well, while the scene has red 0.
    EXPECT_EQ(rgba[Middle], 0);
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    std::filesystem::remove(file);
}

}  // namespace
