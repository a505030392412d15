/*
 * Opens a real SdlWindow and checks that drawn frames match the window's size and that a quit
 * event stops the pump. Each test runs once with software drawing and once with GL, chosen by the
 * test parameter. The Director draws through the window's renderer, and resizes come back through
 * a hook that records them. The tests apply a new size to the Director themselves.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backends/sdl/SdlWindow.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/backends/support/PinGlDriver.h"

using namespace engine;

namespace {

// A real window: these run under a virtual X server (tests/e2e/window_tests.sh) and skip
// where there is no display at all.
class SdlWindowTest : public ::testing::TestWithParam<SdlWindow::Drawing> {
protected:
    void SetUp() override {
        // Skipping here also skips the test body, but TearDown still runs, so it has to cope with
        // a window that was not opened.
        if (!SdlWindow::hasDisplay()) GTEST_SKIP() << "no display (DISPLAY/WAYLAND_DISPLAY not set)";
        Director::getInstance().reset();
        SdlEventPump::Hooks hooks;
        hooks.resized = [this](int w, int h) {
            sizes.push_back(std::to_string(w) + "x" + std::to_string(h));
        };
        std::string error;
        SdlWindow::Options options;
        options.drawing = GetParam();
        window = SdlWindow::open(options, hooks, error);
        ASSERT_TRUE(window) << error;
        // Mesa gives GL ES 2 under the virtual X server; a fallback would hide a broken GL path.
        EXPECT_EQ(window->drawing(), GetParam());
        if (GetParam() == SdlWindow::Drawing::Gl) testdraw::pinGlDriver();
    }
    void TearDown() override {
        // The renderer belongs to the window, so the Director lets go of the scene and the
        // renderer before the window is destroyed. SDL_Quit comes last because the window still
        // needs SDL while it closes.
        Director::getInstance().reset();
        Director::getInstance().setRenderer(nullptr);
        window.reset();
        SDL_Quit();  // nothing else of SDL is alive in these tests
    }
    // Lets the X server and SDL deliver what was asked for.
    void settle() {
        // Waits at least 200 ms in 10 ms steps and pumps after each, so the resize hook runs
        // during the wait.
        for (int i = 0; i < 20; ++i) {
            SDL_Delay(10);
            window->events().pump();
        }
    }

    std::unique_ptr<SdlWindow> window;
    std::vector<std::string> sizes;
};

TEST_P(SdlWindowTest, DrawsFramesThatFollowTheWindowSize) {
    int w = 0, h = 0;
    window->getOutputSize(w, h);
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
    auto& d = Director::getInstance();
    d.setFrameSize(360, 640);
    d.setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
    d.setRenderer(&window->renderer());
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 200, 0, 255), 640, 200));
    d.runWithScene(scene);
    d.mainLoop(1.0f / 60);
    window->present();
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(window->readFrame(rgba, w, h));
    ASSERT_EQ(w, 360);
    // The index picks the green byte of pixel (10, 639) in a frame 360 wide. The band is 200 *
    // 0.5625 = 112.5 pixels high, so the bottom row is inside it and row 10 is far above.
    EXPECT_EQ(rgba[(639 * 360 + 10) * 4 + 1], 200) << "the band at the bottom";
    EXPECT_EQ(rgba[(10 * 360 + 10) * 4 + 1], 0);

    SDL_SetWindowSize(window->handle(), 400, 600);
    settle();
    ASSERT_FALSE(sizes.empty()) << "the resize reached the application";
    // A resize may be reported more than once on the way, so the last size is the one compared.
    EXPECT_EQ(sizes.back(), "400x600");
    d.setFrameSize(400, 600);
    d.mainLoop(1.0f / 60);
    ASSERT_TRUE(window->readFrame(rgba, w, h));
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 600);
}

TEST_P(SdlWindowTest, AQuitEventEndsThePump) {
    // Clears the events of the window's opening first, so the pump that follows deals with the
    // quit event pushed here.
    settle();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->events().pump());
}

// The names given here end each test's name, so a failure shows which drawing it belongs to.
INSTANTIATE_TEST_SUITE_P(Drawings, SdlWindowTest,
                         ::testing::Values(SdlWindow::Drawing::Software, SdlWindow::Drawing::Gl),
                         [](const ::testing::TestParamInfo<SdlWindow::Drawing>& info) {
                             return info.param == SdlWindow::Drawing::Gl ? "Gl" : "Software";
                         });

}  // namespace
