// Each rule of the screen checker on a small scene built for it: the scene shows the fault,
// and a twin without it (or with the overlap declared) passes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sstream>

#include "../AppFixture.h"
#include "app/SceneOpeners.h"
#include "app/ScriptDriver.h"
#include "app/check/PictureAlpha.h"
#include "app/check/ScreenChecker.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/UIScrollView.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// A w x h picture: opaque colour, or opaque only in its left half.
RefPtr<engine::Texture> picture(int w, int h, bool leftHalfOnly = false) {
    // Four bytes per pixel, rows from the top without padding: pixel (x, y) starts at (y * w + x)
    // * 4.
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = 200, p[1] = 120, p[2] = 160;
            // With leftHalfOnly and a width of 120, columns 0 to 59 are opaque and 60 to 119 fully
            // transparent. The colour is the same in both halves, so alpha alone tells them apart.
            p[3] = leftHalfOnly && x >= w / 2 ? 0 : 255;
        }
    return engine::Texture::createFromPixels(w, h, std::move(rgba));
}

// The position is the picture's centre: 120 wide at x 300 covers 240 to 360.
RefPtr<engine::Sprite> sprite(int w, int h, Vec2 at, bool leftHalfOnly = false) {
    auto s = engine::Sprite::createWithTexture(picture(w, h, leftHalfOnly).get());
    s->setPosition(at);
    return s;
}

RefPtr<engine::Label> label(const std::string& text, Vec2 at) {
    auto l = engine::Label::createWithSystemFont(text, "HiraKaku-W3", 24);
    l->setPosition(at);
    return l;
}

// The 64 x 64 picture is stretched to the preferred size, and at is the button's centre. The
// ranges worked out in the tests below follow from these two values.
RefPtr<engine::ControlButton> button(Vec2 at, engine::Size size) {
    auto texture = picture(64, 64);
    auto frame = engine::SpriteFrame::create(texture.get(), engine::Rect(0, 0, 64, 64));
    auto b = engine::ControlButton::create(engine::Scale9Sprite::createWithSpriteFrame(frame.get()).get());
    b->setPreferredSize(size);
    b->setPosition(at);
    return b;
}

class ScreenCheckerTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        scene = engine::Scene::create();
        // Fills the screen exactly, from (0, 0) to (640, 1136), so the rule for uncovered areas
        // stays quiet unless a test shrinks it.
        background = sprite(640, 1136, Vec2(320, 568));
        scene->addChild(background.get());
    }
    // Puts the scene on stage and checks it; returns "rule: text" lines.
    std::vector<std::string> check() {
        auto& d = engine::Director::getInstance();
        // The scene is started only once. Later calls look at the same scene after the test has
        // moved or hidden something, and the frame that follows lets the change take effect.
        if (d.getRunningScene() != scene.get()) d.runWithScene(scene.get());
        frames(1);
        std::vector<std::string> out;
        for (const app::ScreenFault& f : app::checkScreen(*scene, pictures)) out.push_back(f.rule + ": " + f.text);
        return out;
    }
    // Tests ask for one rule at a time, so another fault in the same scene does not matter to
    // them. The colon in the comparison keeps a rule from matching a longer one that begins with
    // the same letters.
    static bool has(const std::vector<std::string>& faults, const std::string& rule) {
        for (const auto& f : faults)
            if (f.rfind(rule + ":", 0) == 0) return true;
        return false;
    }
    static std::string all(const std::vector<std::string>& faults) {
        std::string s;
        for (const auto& f : faults) s += f + "\n";
        return s;
    }

    // Lives as long as the fixture and is handed to each check of the test.
    app::PictureAlpha pictures;
    RefPtr<engine::Scene> scene;
    RefPtr<engine::Sprite> background;
};

TEST_F(ScreenCheckerTest, ACleanScreenHasNoFaults) {
    scene->addChild(label("你好", Vec2(320, 900)).get());
    scene->addChild(button(Vec2(320, 300), engine::Size(200, 80)).get());
    auto faults = check();
    EXPECT_TRUE(faults.empty()) << all(faults);
}

TEST_F(ScreenCheckerTest, TextRunningOutOfItsBox) {
    auto l = label("一段放不进这个框里的很长的文字", Vec2(320, 900));
    // Fifteen characters of size 24 need about 360 units in one line. A box 120 wide breaks them
    // into three lines or more, about 72 high, which cannot fit in 30 but fits easily in 400.
    l->setDimensions(120, 30);
    scene->addChild(l.get());
    auto faults = check();
    EXPECT_TRUE(has(faults, "text-box")) << all(faults);
    l->setDimensions(120, 400);
    EXPECT_FALSE(has(check(), "text-box"));
}

TEST_F(ScreenCheckerTest, TextOffTheScreen) {
    // Four characters of size 24 are about 96 wide. Centred at x 630 they reach to about 678,
    // beyond the screen's edge at 640.
    auto l = label("屏幕外面", Vec2(630, 900));
    scene->addChild(l.get());
    auto faults = check();
    EXPECT_TRUE(has(faults, "text-off-screen")) << all(faults);
    l->setPositionX(320);
    EXPECT_FALSE(has(check(), "text-off-screen"));
}

TEST_F(ScreenCheckerTest, TextCutByAListEdgeItCannotScrollPast) {
    auto list = engine::UIScrollView::create();
    list->setContentSize(engine::Size(400, 300));
    // The window is 300 high over 900 of content. At the top it shows content y 600 to 900, and
    // there is nothing further up to scroll to. A line centred at 900 therefore loses its upper
    // half for good, while one centred at 600 can be scrolled into view.
    list->setInnerContainerSize(engine::Size(400, 900));
    list->setPosition(Vec2(120, 400));
    scene->addChild(list.get());
    // The list shows the top of its content: a line cut by its top edge stays cut.
    auto top = label("第一行", Vec2(200, 900));
    list->addChild(top.get());
    list->jumpToTop();
    auto faults = check();
    EXPECT_TRUE(has(faults, "text-clipped")) << all(faults);
    // Cut by the bottom edge, beyond which the list scrolls on: that is how lists look.
    top->setPositionY(600);
    EXPECT_FALSE(has(check(), "text-clipped"));
}

TEST_F(ScreenCheckerTest, TextOverOtherTextUnlessDeclared) {
    auto a = label("价格", Vec2(320, 900));
    // Each text is about 48 wide, and the centres are only 10 and 5 units apart, so they lie
    // almost on top of each other.
    auto b = label("图标", Vec2(330, 905));
    scene->addChild(a.get());
    scene->addChild(b.get());
    auto faults = check();
    EXPECT_TRUE(has(faults, "text-overlap")) << all(faults);
    b->setName("badge");
    // The declaration goes by node name, and it is enough for one of the two nodes to carry it.
    a->setMayOverlap({"badge"});
    EXPECT_FALSE(has(check(), "text-overlap"));
}

TEST_F(ScreenCheckerTest, TextUnderAPictureDrawnAfterIt) {
    scene->addChild(label("被盖住了", Vec2(320, 900)).get());
    auto cover = sprite(300, 60, Vec2(320, 900));
    // Added after the label, so it is drawn over it. A picture added earlier would be a background
    // and not a cover.
    scene->addChild(cover.get());
    auto faults = check();
    EXPECT_TRUE(has(faults, "text-covered")) << all(faults);
    cover->setVisible(false);
    EXPECT_FALSE(has(check(), "text-covered"));
}

TEST_F(ScreenCheckerTest, TextHalfOnAPictureThatIsNotItsBackground) {
    // The icon's opaque half lies under the first letters only.
    auto icon = sprite(120, 60, Vec2(300, 900), true);
    icon->setName("icon");
    scene->addChild(icon.get());
    // The icon spans x 240 to 360 but is opaque only up to 300, the centre of this text, so about
    // half of the letters have the picture behind them.
    auto price = label("12,345", Vec2(300, 900));
    scene->addChild(price.get());
    auto faults = check();
    EXPECT_TRUE(has(faults, "text-background")) << all(faults);
    // On a plate under all of it, the same text is fine.
    auto plate = sprite(300, 80, Vec2(300, 900));
    // The plate spans x 150 to 450 and holds the whole text. It is added last, so the price must
    // rise to order 1 in the next line; otherwise the plate would be drawn over it.
    scene->addChild(plate.get(), 0);
    price->setLocalZOrder(1);
    EXPECT_FALSE(has(check(), "text-background")) << all(check());
}

TEST_F(ScreenCheckerTest, AButtonUnderAnotherThatTakesItsTouches) {
    auto under = button(Vec2(300, 400), engine::Size(200, 100));
    // The lower button spans x 200 to 400 and this one 280 to 480, at the same height. They share
    // 280 to 400, which includes the lower one's centre, and touches there go to the button added
    // last.
    auto over = button(Vec2(380, 400), engine::Size(200, 100));
    scene->addChild(under.get());
    scene->addChild(over.get());
    auto faults = check();
    EXPECT_TRUE(has(faults, "button-covered")) << all(faults);
    over->setPositionY(700);
    EXPECT_FALSE(has(check(), "button-covered"));
}

TEST_F(ScreenCheckerTest, AButtonOffTheScreen) {
    // Spans x 520 to 720, so 80 of its 200 units lie beyond the edge at 640.
    auto b = button(Vec2(620, 400), engine::Size(200, 100));
    scene->addChild(b.get());
    auto faults = check();
    EXPECT_TRUE(has(faults, "button-off-screen")) << all(faults);
    b->setPositionX(320);
    EXPECT_FALSE(has(check(), "button-off-screen"));
}

TEST_F(ScreenCheckerTest, ScreenAreasNoPictureCovers) {
    // Half the height is 568 units; centred at 284 they cover y 0 to 568 and leave the upper half
    // bare, which is the range the message must give.
    background->setScaleY(0.5f);
    background->setPositionY(284);
    auto faults = check();
    ASSERT_TRUE(has(faults, "uncovered")) << all(faults);
    EXPECT_NE(all(faults).find("y 568 to 1136"), std::string::npos) << all(faults);
    // A dimming over the gap does not count as a picture.
    auto dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 180));
    scene->addChild(dim.get());
    EXPECT_TRUE(has(check(), "uncovered"));
    // Scale and position have to be restored together: at full height but still centred at 284,
    // the picture would leave the top uncovered.
    background->setScaleY(1);
    background->setPositionY(568);
    EXPECT_FALSE(has(check(), "uncovered"));
}

TEST_F(ScreenCheckerTest, AnArrowWhoseTargetItsOwnBoxCovers) {
    scene->addChild(button(Vec2(320, 300), engine::Size(200, 80)).get());
    auto overlay = engine::Layer::create();
    scene->addChild(overlay.get());
    // Points down at the button from above.
    auto arrow = sprite(72, 90, Vec2(320, 385));
    // The arrow is marked by its member name here, while the next test marks one by its node name;
    // the pointer rule has to notice both.
    arrow->setMemberName("arrowTarget");
    overlay->addChild(arrow.get());
    // Spans y 260 to 360 and is wider than the button, so it hides the target completely. Moved to
    // 800 it begins at 750 and is out of the way.
    auto box = sprite(600, 100, Vec2(320, 310));
    overlay->addChild(box.get());
    auto faults = check();
    EXPECT_TRUE(has(faults, "pointer")) << all(faults);
    box->setPositionY(800);
    EXPECT_FALSE(has(check(), "pointer")) << all(check());
    // Pointing at the background alone, the target is missing.
    arrow->setPositionY(700);
    EXPECT_TRUE(has(check(), "pointer"));
}

TEST_F(ScreenCheckerTest, AnArrowHungOnAButtonMayStopShortButMustSeeIt) {
    // Hung under a button drawn by its background picture, pointing up, 20 units short.
    auto target = button(Vec2(320, 500), engine::Size(200, 80));
    scene->addChild(target.get());
    // The place is relative to the button's lower left corner at (220, 460). The arrow's centre is
    // therefore at (320, 395) and its upper end at 440, which leaves the 20 units to the button's
    // edge at 460.
    auto arrow = sprite(72, 90, Vec2(100, -65));
    arrow->setName("arrow");
    // The unflipped picture counts as pointing down; flipped, it points up at the button it hangs
    // from.
    arrow->setFlippedY(true);
    target->addChild(arrow.get());
    EXPECT_FALSE(has(check(), "pointer")) << all(check());
    // A picture laid over the button's lower edge takes what the arrow points at.
    auto cover = sprite(300, 30, Vec2(320, 470));
    scene->addChild(cover.get());
    auto faults = check();
    EXPECT_TRUE(has(faults, "pointer")) << all(faults);
    // Too far below, the arrow marks nothing.
    cover->setVisible(false);
    // The upper end drops to y 385, now 75 units below the button, so hanging on it no longer
    // counts as pointing at it.
    arrow->setPositionY(-120);
    EXPECT_TRUE(has(check(), "pointer"));
}

TEST_F(ScreenCheckerTest, PictureFilesAreReadForTheirTransparentParts) {
    // A PNG whose right half is transparent, drawn under the end of a text.
    std::string path = (dir / "half.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 120, 60, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    // The pitch is in bytes and the pixels are addressed as 32-bit values, hence the division by
    // 4. The half from x 60 on is fully transparent.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = x < 60 ? 0xffa0c0e0u : 0x00000000u;
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    // Created from the path and not from pixels in memory, so the checker has to get the
    // transparency from the file itself. The places match the earlier test of a half-opaque icon.
    auto icon = engine::Sprite::create(path);
    icon->setPosition(Vec2(300, 900));
    scene->addChild(icon.get());
    scene->addChild(label("12,345", Vec2(300, 900)).get());
    auto faults = check();
    EXPECT_TRUE(has(faults, "text-background")) << all(faults);
}

TEST_F(ScreenCheckerTest, TheDriverCommandListsEachFaultAndFails) {
    auto b = button(Vec2(620, 400), engine::Size(200, 100));
    b->setName("edgeButton");
    scene->addChild(b.get());
    engine::Director::getInstance().runWithScene(scene.get());
    frames(1);
    std::ostringstream out;
    std::istringstream script("check-screen\n");
    // The command works without any service, so an empty DriverServices is enough. Each fault is
    // printed on a line of its own before the closing line gives their number.
    EXPECT_EQ(app::ScriptDriver(app::DriverServices{}, out).run(script), app::ScriptDriver::Failed);
    EXPECT_NE(out.str().find("FAULT button-off-screen: edgeButton lies"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("FAIL line 1: check-screen: 1 fault"), std::string::npos) << out.str();
    b->setPositionX(320);
    std::ostringstream clean;
    std::istringstream again("check-screen\n");
    // A new driver looks at the same running scene after the button has moved inside the screen,
    // so the pass comes from that move alone.
    EXPECT_EQ(app::ScriptDriver(app::DriverServices{}, clean).run(again), app::ScriptDriver::Passed) << clean.str();
}

}  // namespace
