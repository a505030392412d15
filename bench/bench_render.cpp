// Render time of a busy frame with SDL's software renderer, drawn off-screen at 640 x 1136: a
// full-screen background picture, 200 tweening 64 x 64 sprites with alpha and 300 letters of
// text. The figure is the time of drawScene alone (the frame's logic is bench_frame's); the
// tweens run between the timed draws so every frame draws moved, faded sprites. The second
// figure draws the same frame into the default window's 360 x 640 pixels, where every picture
// is scaled and filtered. The Gl figures draw the same frames with the GL ES 2 renderer on the
// machine's GL (here Mesa's llvmpipe, a software rasteriser, in an off-screen EGL surface),
// waiting for the GL to finish each frame.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/actions/IntervalActions.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/sdl/SdlPictureSource.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture.h"

using namespace engine;

namespace {

RefPtr<Texture> background() {
    std::vector<uint8_t> px;
    px.reserve(640 * 1136 * 4);
    for (int y = 0; y < 1136; ++y)
        for (int x = 0; x < 640; ++x)
            px.insert(px.end(), {static_cast<uint8_t>(x / 3), static_cast<uint8_t>(y / 5), 160, 255});
    return Texture::createFromPixels(640, 1136, std::move(px));
}

// A soft-edged disc: every sprite needs real alpha blending, not just a copy.
RefPtr<Texture> disc() {
    std::vector<uint8_t> px;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f) / 32.0f;
            auto a = static_cast<uint8_t>(std::clamp(1.0f - d, 0.0f, 1.0f) * 255);
            px.insert(px.end(), {250, 200, 90, a});
        }
    return Texture::createFromPixels(64, 64, std::move(px));
}

std::string letters(int n) {
    const char* sample = "放学后的社团活动室里五个人一起度过的时光总是很短暂";
    std::string all(sample), out;
    // Three bytes per character in UTF-8; every 20th a line break.
    for (int i = 0; i < n; ++i) {
        size_t k = (static_cast<size_t>(i) % (all.size() / 3)) * 3;
        out += all.substr(k, 3);
        if (i % 20 == 19) out += "\n";
    }
    return out;
}

// A hidden window with a GL ES 2 context on SDL's off-screen driver, for as long as it lives.
struct GlSurface {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SdlPictureSource pictures;
    std::unique_ptr<GlRenderer> renderer;

    GlSurface(int width, int height, std::string& error) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) {
            error = SDL_GetError();
            return;
        }
        GlRenderer::Options o;
        o.pictures = &pictures;
        o.outputSize = [width, height](int& w, int& h) {
            w = width;
            h = height;
        };
        renderer = GlRenderer::create(std::move(o), error);
    }
    ~GlSurface() {
        renderer.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void busyFrame(benchmark::State& state, Renderer& target, int width, int height,
               const std::function<void()>& finish) {
    auto& director = Director::getInstance();
    director.reset();
    director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
    director.setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
    director.setRenderer(&target);
    auto scene = Scene::create();
    director.runWithScene(scene);
    auto bg = Sprite::createWithTexture(background());
    bg->setAnchorPoint(Vec2(0, 0));
    scene->addChild(bg);
    RefPtr<Texture> dot = disc();
    for (int i = 0; i < 200; ++i) {
        auto s = Sprite::createWithTexture(dot);
        s->setPosition(static_cast<float>(40 + (i * 37) % 560), static_cast<float>(60 + (i * 53) % 1000));
        s->setOpacity(static_cast<uint8_t>(120 + i % 120));
        scene->addChild(s);
        s->runAction(RepeatForever(
            Sequence::make(Spawn::make(MoveBy::create(0.8f, Vec2(30, 20)), FadeTo::create(0.8f, 90)),
                           Spawn::make(MoveBy::create(0.8f, Vec2(-30, -20)), FadeTo::create(0.8f, 230)))));
    }
    auto text = Label::createWithSystemFont(letters(300), "sans-serif", 28);
    text->setTextColor(Color4B(255, 255, 255, 255));
    text->setAnchorPoint(Vec2(0.5f, 0.5f));
    text->setPosition(320, 568);
    scene->addChild(text);
    if (text->getStringLength() < 300) state.SkipWithError("the label has fewer than 300 letters");
    for (int i = 0; i < 10; ++i) director.mainLoop(1.0f / 60);  // uploads and font atlas pages

    director.setRenderer(nullptr);  // the logic runs untimed, the draw timed
    for (auto _ : state) {
        state.PauseTiming();
        director.mainLoop(1.0f / 60);
        state.ResumeTiming();
        target.beginFrame();
        scene->visit(target, AffineTransform::identity());
        target.endFrame();
        if (finish) finish();
    }
    director.reset();
}

void software(benchmark::State& state, int width, int height) {
    std::string error;
    auto renderer = SdlRenderer::createOffscreen(width, height, error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    busyFrame(state, *renderer, width, height, nullptr);
}

void gl(benchmark::State& state, int width, int height) {
    std::string error;
    GlSurface surface(width, height, error);
    if (!surface.renderer) {
        state.SkipWithError(("no GL: " + error).c_str());
        return;
    }
    busyFrame(state, *surface.renderer, width, height, [] { glFinish(); });
}

void BM_BusyFrameSoftware(benchmark::State& state) {
    software(state, 640, 1136);
}
void BM_BusyFrameSoftwareWindow360(benchmark::State& state) {
    software(state, 360, 640);
}
void BM_BusyFrameGl(benchmark::State& state) {
    gl(state, 640, 1136);
}
void BM_BusyFrameGlWindow360(benchmark::State& state) {
    gl(state, 360, 640);
}

}  // namespace

BENCHMARK(BM_BusyFrameSoftware)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BusyFrameSoftwareWindow360)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_BusyFrameGl)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BusyFrameGlWindow360)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
