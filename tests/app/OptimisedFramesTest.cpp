// The renderer builds each frame on the last one (it draws only what changed, skips what is
// hidden and reuses filtered pictures). Here every screen of the game is played through its
// script with every frame drawn twice: by that renderer and by one that draws each frame whole,
// every draw in order. The two must agree on every pixel of every frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/HeadlessSession.h"
#include "app/SceneOpeners.h"
#include "app/ScriptDriver.h"
#include "bench/support/ScreenStates.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace {

using engine::SdlRenderer;

// Hands every draw to both renderers and compares their frames when a frame ends.
class TwinRenderer : public engine::Renderer {
public:
    // Keeps references only, so both renderers must outlive this object.
    TwinRenderer(SdlRenderer& optimised, SdlRenderer& whole) : a_(optimised), b_(whole) {}

    void beginFrame() override {
        a_.beginFrame();
        b_.beginFrame();
    }
    void drawTexture(const engine::Texture& t, const engine::Rect& s, const engine::Rect& d,
                     const engine::AffineTransform& m, engine::Color4B tint, bool fx, bool fy) override {
        // Both get the same arguments in the same order, so a difference in the picture can come
        // only from how they draw.
        a_.drawTexture(t, s, d, m, tint, fx, fy);
        b_.drawTexture(t, s, d, m, tint, fx, fy);
    }
    void drawRect(const engine::Rect& d, const engine::AffineTransform& m, engine::Color4B c) override {
        a_.drawRect(d, m, c);
        b_.drawRect(d, m, c);
    }
    void pushClip(const engine::Rect& r) override {
        a_.pushClip(r);
        b_.pushClip(r);
    }
    void popClip() override {
        a_.popClip();
        b_.popClip();
    }
    void endFrame() override {
        // Both frames must be finished before either is read back below.
        a_.endFrame();
        b_.endFrame();
        ++frames;
        int64_t drawn = 0;
        // Adds up the areas redrawn this frame. A total below 640 x 1136 = 727040 pixels means
        // part of the picture was kept from the frame before.
        for (const engine::PixelBox& box : a_.lastDamage()) drawn += box.area();
        if (drawn < int64_t(640) * 1136) ++partFrames;
        // Only the first difference is reported, as later frames build on the wrong one. The
        // counters above still go on.
        if (!firstDifference.empty()) return;
        std::vector<uint8_t> pa, pb;
        int w = 0, h = 0;
        a_.readFrame(pa, w, h);
        b_.readFrame(pb, w, h);
        // An empty or unequal read counts as a difference, so a failed read cannot pass as two
        // equal frames.
        if (pa.size() != pb.size() || pa.empty()) {
            firstDifference = "frame " + std::to_string(frames) + " could not be read";
            return;
        }
        for (size_t i = 0; i < pa.size(); i += 4)
            if (std::memcmp(&pa[i], &pb[i], 4) != 0) {
                // Four bytes make a pixel, so the index is i / 4. At a width of 640, pixel 1290 is
                // column 10 of row 2.
                size_t p = i / 4;
                std::ostringstream os;
                os << "frame " << frames << ": pixel (" << p % static_cast<size_t>(w) << ","
                   << p / static_cast<size_t>(w) << ") differs";
                firstDifference = os.str();
                return;
            }
    }

    int frames = 0;
    int partFrames = 0;  // frames the optimised renderer drew only part of
    std::string firstDifference;

private:
    SdlRenderer& a_;
    SdlRenderer& b_;
};

class OptimisedFramesTest : public ::testing::TestWithParam<screens::ScreenState> {
protected:
    void SetUp() override {
        // Drops the log lines, which would flood the output over so many frames.
        engine::setLogSink([](const std::string&) {});
        app::registerGameOpeners();
        // The screen's name is part of the folder, so screens tested in parallel processes or in
        // turn never share a save.
        folder = std::filesystem::temp_directory_path() /
                 ("clubroom-frames-" + std::to_string(::getpid()) + "-" + GetParam().name);
        std::filesystem::remove_all(folder);
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
};

TEST_P(OptimisedFramesTest, EveryFrameOfTheScreenIsTheWholeFramesExactCopy) {
    app::AppOptions options;
    options.headless = true;
    options.dataDir = folder.string();
    options.now = 1700000000;
    app::HeadlessSession session(options);
    std::string error;
    ASSERT_TRUE(session.start(error)) << error;
    std::unique_ptr<SdlRenderer> optimised = SdlRenderer::createOffscreen(640, 1136, error);
    std::unique_ptr<SdlRenderer> whole = SdlRenderer::createOffscreen(640, 1136, error);
    ASSERT_TRUE(optimised && whole) << error;
    // Makes this renderer draw each frame whole, as the reference for the other.
    whole->setDamageTracking(false);
    TwinRenderer twin(*optimised, *whole);
    auto& director = engine::Director::getInstance();
    // Kept so the session can have its own renderer back before it stops.
    engine::Renderer* headless = director.getRenderer();
    director.setRenderer(&twin);

    // The shared opening script sets up a returning player, then the screen's own script runs. The
    // 30 frames at the end let the screen settle, where little changes and reuse of the last frame
    // matters most.
    std::istringstream script(std::string(screens::ReturningPlayer) + GetParam().script + "frames 30\n");
    std::ostringstream out;
    int result = app::ScriptDriver(session.services(), out).run(script);
    // Done before the assertion below can leave the function, so the director never keeps a
    // pointer to the local twin.
    director.setRenderer(headless);
    session.stop();
    ASSERT_EQ(result, app::ScriptDriver::Passed) << out.str();
    // Guards against a script that passes while hardly drawing, which would leave little to
    // compare.
    EXPECT_GT(twin.frames, 60);
    // Without this, a renderer that redrew everything would match too and the test would prove
    // nothing about reuse.
    EXPECT_GT(twin.partFrames, twin.frames / 2) << "most frames build on the last one";
    EXPECT_EQ(twin.firstDifference, "");
}

INSTANTIATE_TEST_SUITE_P(Screens, OptimisedFramesTest, ::testing::ValuesIn(screens::States),
                         [](const ::testing::TestParamInfo<screens::ScreenState>& info) {
                             // Names each case after its screen, so a failure shows which one it
                             // was.
                             return std::string(info.param.name);
                         });

}  // namespace
