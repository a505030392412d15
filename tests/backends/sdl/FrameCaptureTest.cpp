// Captures of the screen are read when the frame is drawn and written on a thread of their own:
// the frame loop goes on, and the completion comes in a later frame, once the file is whole.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "engine/backends/sdl/PngFile.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture.h"

using namespace engine;

namespace {

// Gives each test an off-screen software renderer, a PNG encoder registered with the Director and
// a folder of its own for the files.
class FrameCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = Director::getInstance();
        d.reset();
        // Exactly a quarter of the design size both ways (640 / 4 = 160, 1136 / 4 = 284), so a
        // node scaled by 4 lands on whole pixels.
        d.setFrameSize(160, 284);
        d.setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
        std::string error;
        renderer = SdlRenderer::createOffscreen(160, 284, error);
        ASSERT_TRUE(renderer) << error;
        d.setRenderer(renderer.get());
        d.setCaptureEncoder(writePngFile);
        // The process id keeps test processes that run side by side out of each other's folders.
        dir = std::filesystem::temp_directory_path() / ("capture-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        auto& d = Director::getInstance();
        // Writes still under way must end before the folder is removed. The queue is drained after
        // the reset, so nothing left in it reaches the next test.
        d.finishCaptures();
        d.reset();
        d.setCaptureEncoder(nullptr);
        // The renderer belongs to the fixture and dies with it, while the Director outlives both.
        d.setRenderer(nullptr);
        MainThreadQueue::getInstance().drain();
        std::filesystem::remove_all(dir);
    }
    static void frame() { Director::getInstance().mainLoop(1.0f / 60); }

    std::unique_ptr<SdlRenderer> renderer;
    std::filesystem::path dir;
};

// Every pixel a different colour, so a picture written wrongly in any way shows.
RefPtr<Texture> pattern() {
    // The picture has the frame's own size, and alpha 255 keeps blending from altering its
    // colours.
    std::vector<uint8_t> px;
    for (int y = 0; y < 284; ++y)
        for (int x = 0; x < 160; ++x)
            px.insert(px.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y), 255});
    return Texture::createFromPixels(160, 284, std::move(px));
}

TEST_F(FrameCaptureTest, TheFileComesInALaterFrameWithTheFramesExactPixels) {
    auto scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    auto picture = Sprite::createWithTexture(pattern());
    picture->setAnchorPoint(Vec2(0, 0));
    // Scale 4 cancels the quarter-size frame, so each texel covers one pixel and the file can be
    // compared without any filtering.
    picture->setScale(4);
    scene->addChild(picture);
    const std::string path = (dir / "shot.png").string();
    int calls = 0;
    bool succeeded = false;
    // Only asks for the capture; the pixels are taken when the next frame is drawn.
    Director::getInstance().captureScreen(path, [&](bool ok, const std::string& file) {
        ++calls;
        succeeded = ok;
        EXPECT_EQ(file, path);
    });
    frame();
    EXPECT_EQ(calls, 0) << "the frame that is captured does not wait for its file";
    // Waits for the file to be written but doesn't run the completion. That takes another frame,
    // which makes the single call below independent of the writer's speed.
    Director::getInstance().finishCaptures();
    frame();
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(succeeded);

    std::vector<uint8_t> drawn;
    int w = 0, h = 0;
    // This reads the second frame, not the captured one. Nothing in the scene changes between
    // them, so their pixels are equal.
    ASSERT_TRUE(renderer->readFrame(drawn, w, h));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    // The loader may choose another pixel layout, so the surface is converted to bytes in R, G, B,
    // A order, as readFrame gives them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(rgba->w, w);
    ASSERT_EQ(rgba->h, h);
    // Compared row by row because a surface's pitch may be larger than its width times 4.
    for (int y = 0; y < h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, &drawn[static_cast<size_t>(y) * w * 4],
                              static_cast<size_t>(w) * 4),
                  0)
            << "row " << y;
    SDL_FreeSurface(rgba);
}

TEST_F(FrameCaptureTest, AFileThatCannotBeWrittenFailsLaterAndOneWithoutAFrameAtOnce) {
    auto scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    std::vector<bool> results;
    auto record = [&](bool ok, const std::string&) { results.push_back(ok); };
    // The parent folder doesn't exist, so the encoder can't open the file. The failure arrives the
    // same way as a success, through the completion in a later frame.
    Director::getInstance().captureScreen((dir / "no-such-folder" / "shot.png").string(), record);
    frame();
    Director::getInstance().finishCaptures();
    frame();
    EXPECT_EQ(results, std::vector<bool>{false});
    // The failed capture must not have created the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));

    // Without a renderer there is no frame to read: the answer comes at once.
    Director::getInstance().setRenderer(nullptr);
    Director::getInstance().captureLastFrame((dir / "none.png").string(), record);
    // The second false is there without another frame or a wait, so the completion ran inside the
    // call itself.
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
}

TEST_F(FrameCaptureTest, WithoutAnEncoderTheRendererSavesTheFrameItself) {
    // The browser's host has no encoder: its page writes the picture when the frame is drawn.
    Director::getInstance().setCaptureEncoder(nullptr);
    auto scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    int calls = 0;
    const std::string path = (dir / "direct.png").string();
    Director::getInstance().captureScreen(path, [&](bool ok, const std::string&) {
        ++calls;
        EXPECT_TRUE(ok);
    });
    frame();
    // One frame is enough, with no wait: the renderer saves the file while the frame is handled
    // and the completion follows in the same step.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(FrameCaptureTest, ADirectorResetDropsTheCompletionsStillOnTheirWay) {
    auto scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    frame();
    int calls = 0;
    // Uses the frame already drawn, so no further frame is needed to start the write.
    Director::getInstance().captureLastFrame((dir / "late.png").string(), [&](bool, const std::string&) { ++calls; });
    // The order sets up the case: the write is finished first, so its completion is still
    // undelivered when the reset comes.
    Director::getInstance().finishCaptures();
    Director::getInstance().reset();
    // Runs whatever is left in the queue. A completion that had survived the reset would be called
    // here and raise the count.
    MainThreadQueue::getInstance().drain();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "late.png")) << "the file itself is written";
}

}  // namespace
