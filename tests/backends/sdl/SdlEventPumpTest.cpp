/*
 * Feeds hand-made SDL events to SdlEventPump and checks what comes out as touches, scrolling, back
 * key presses, text editing, lifecycle calls and screenshots. The fixture runs a scene in the
 * Director with a 360 x 640 frame, and its hooks and listeners append strings to vectors that the
 * tests compare whole, so order and missing calls count as much as content. Events go straight
 * into handleEvent, so no window or event queue is needed. Mouse positions start at the top left
 * in window points, while the expected touches start at the bottom left in design units.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>

#include "engine/backends/sdl/PngFile.h"
#include "engine/backends/sdl/SdlEventPump.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlTextInput.h"
#include "engine/events/BackKeyHandler.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"
#include "engine/events/WheelHandler.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// Fills both the fractional and the whole notch count. The cast drops the fraction, so 0.5 notches
// would leave y at 0 and survive in preciseY alone.
SDL_Event wheel(int x, int y, float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = notches;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return e;
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
// A fresh press, since the repeat field is not set here; the Escape test sets it by hand to stand
// for a held key.
SDL_Event key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}
// Typed text and text still being composed live in different members of the event union, so the
// type decides which array is filled. strncpy is held one byte short of the array and pads shorter
// text with zeros.
SDL_Event text(Uint32 type, const char* utf8) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_TEXTINPUT)
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    else
        std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
    return e;
}

// Writes the callbacks into one log, so a test can check their order across different kinds of
// call and see that nothing extra arrived.
class RecordingClient : public TextInputClient {
public:
    void insertText(const std::string& s) override { log.push_back("insert " + s); }
    void deleteBackward() override { log.push_back("delete"); }
    void setComposition(const std::string& s) override { log.push_back("compose " + s); }
    void returnPressed() override { log.push_back("return"); }
    void editingStopped() override { log.push_back("stopped"); }
    std::vector<std::string> log;
};

// A screen that hears the back key and the wheel.
class KeyScreen : public Layer, public BackKeyHandler, public WheelHandler {
public:
    // Returning true reports the key as handled. The counter lets a test tell one press from a
    // repeated one.
    bool onBackKey() override {
        ++backs;
        return true;
    }
    bool onWheel(float dy) override {
        wheels.push_back(dy);
        return true;
    }
    int backs = 0;
    std::vector<float> wheels;
};

class SdlEventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = Director::getInstance();
        // The Director is shared between tests, so leftovers of the previous one are cleared
        // before the frame, the design size and the scene are set.
        d.reset();
        // A 360 x 640 window: 0.5625 pixels per unit, 1137.8 units tall.
        d.setFrameSize(360, 640);
        d.setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
        scene = Scene::create();
        d.runWithScene(scene);
        hooks.enteredBackground = [this] { lifecycle.push_back("background"); };
        hooks.willEnterForeground = [this] { lifecycle.push_back("foreground"); };
        // The size differs from the 360 x 640 frame on purpose of the check: a "resized 400x600"
        // entry can then have come from this hook and not from the Director.
        hooks.outputSize = [](int& w, int& h) {
            w = 400;
            h = 600;
        };
        hooks.resized = [this](int w, int h) {
            lifecycle.push_back("resized " + std::to_string(w) + "x" + std::to_string(h));
        };
    }
    void TearDown() override {
        // Drops the text input a test may have installed. The Director is cleared as well, since
        // both outlive the fixture and would carry over into the next test.
        TextInput::setInstance(nullptr);
        Director::getInstance().reset();
        Director::getInstance().setRenderer(nullptr);
    }
    // A full-screen listener that records what the finger does, in design units.
    void listenToTouches(bool swallow = true) {
        auto l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // Returning true from onTouchBegan claims the touch; the later moved, ended and cancelled
        // calls for it are what the tests compare.
        l->onTouchBegan = [this](Touch* t) {
            touches.push_back(describe("began", t));
            return true;
        };
        l->onTouchMoved = [this](Touch* t) { touches.push_back(describe("moved", t)); };
        l->onTouchEnded = [this](Touch* t) { touches.push_back(describe("ended", t)); };
        l->onTouchCancelled = [this](Touch* t) { touches.push_back(describe("cancelled", t)); };
        Director::getInstance().getEventDispatcher().addListenerWithFixedPriority(l, -1);
    }
    // A full-screen layer on top that swallows every touch, as a dialog does.
    RefPtr<Layer> addDialog() {
        auto dialog = Layer::create();
        auto blocker = TouchListener::create();
        blocker->setSwallowTouches(true);
        blocker->onTouchBegan = [](Touch*) { return true; };
        // The listener takes its place from the dialog layer in the scene graph, and the z-order
        // of 10000 puts that layer above the screens and lists the tests add.
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(blocker, dialog);
        scene->addChild(dialog, 10000);
        return dialog;
    }
    static std::string describe(const char* what, Touch* t) {
        char buf[64];
        // Coordinates are rounded to whole units, which keeps the expected strings short: 568.89
        // is written as 569.
        std::snprintf(buf, sizeof buf, "%s %.0f,%.0f", what, t->getLocation().x, t->getLocation().y);
        return buf;
    }

    RefPtr<Scene> scene;
    SdlEventPump::Hooks hooks;
    std::vector<std::string> lifecycle, touches;
};

TEST_F(SdlEventPumpTest, TheLeftMouseButtonIsAFingerInDesignUnits) {
    listenToTouches();
    SdlEventPump pump(hooks);
    pump.handleEvent(mouseMotion(10, 10));  // no button held: nothing
    pump.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 180, 320));
    pump.handleEvent(
        mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_RIGHT));  // other buttons are not fingers
    pump.handleEvent(mouseMotion(90, 640));
    pump.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 0, 0));
    pump.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 0, 0));  // a second release has no touch to end
    // At 0.5625 pixels per unit, pixel (180, 320) is 180 / 0.5625 = 320 across and 1137.78 -
    // 568.89 = 568.89 up. Pixel y 640 is the bottom edge, so it becomes 0, and y 0 is the top at
    // 1138. The stray motion, the right button and the second release leave no entries.
    EXPECT_EQ(touches, (std::vector<std::string>{"began 320,569", "moved 160,0", "ended 0,1138"}));
}

TEST_F(SdlEventPumpTest, HighDensityWindowsScalePointsToPixels) {
    listenToTouches();
    SdlEventPump pump(hooks);
    // The drawable is twice the window: a point at (90, 160) is pixel (180, 320).
    Director::getInstance().setFrameSize(720, 1280);
    // The pump multiplies window points by this ratio before the Director's scale applies. The
    // frame is now 720 pixels wide for 640 units, or 1.125 pixels per unit, so pixel (180, 320) is
    // 160 across and 1137.78 - 284.44 = 853.33 up.
    pump.setPixelRatio(2, 2);
    pump.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 90, 160));
    EXPECT_EQ(touches, (std::vector<std::string>{"began 160,853"}));
}

TEST_F(SdlEventPumpTest, MinimiseAndRestoreAreTheLifecycleAndCancelTheFinger) {
    listenToTouches();
    SdlEventPump pump(hooks);
    pump.handleEvent(
        windowEvent(SDL_WINDOWEVENT_RESTORED));  // from maximised: not a return from the background
    // The finger goes down before the window is minimised, so there is a touch in progress to
    // cancel. Pixel (10, 630) is 17.78 units from the left and from the bottom, hence 18,18.
    pump.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 630));
    pump.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // A second minimise without a restore between must not report the background again; the
    // expected list holds it once.
    pump.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(pump.isMinimised());
    pump.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    pump.handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"background", "foreground", "resized 400x600"}));
    EXPECT_EQ(touches, (std::vector<std::string>{"began 18,18", "cancelled 18,18"}));
}

TEST_F(SdlEventPumpTest, QuitEndsThePump) {
    SdlEventPump pump(hooks);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(pump.handleEvent(quit));
    // An ordinary window event returns true, which tells the caller to keep running; SDL_QUIT is
    // what gives false.
    EXPECT_TRUE(pump.handleEvent(windowEvent(SDL_WINDOWEVENT_EXPOSED)));
}

TEST_F(SdlEventPumpTest, TheWheelScrollsTheTopmostScrollViewUnderThePointer) {
    // Two overlapping lists; the one added last is drawn on top where they overlap.
    auto makeList = [](float x) {
        auto content = Layer::create();
        content->setContentSize(Size(300, 2000));
        auto list = ScrollView::create(Size(300, 600), content);
        list->setDirection(ScrollView::Direction::Vertical);
        list->setPosition(x, 100);
        // The view is 600 high and the content 2000, so 600 - 2000 = -1400 lines up their top
        // edges. Scrolling down raises the offset from there towards 0.
        list->setContentOffset(Vec2(0, -1400));  // showing the top of the content
        return list;
    };
    // The lists cover x 0 to 300 and 200 to 500, both at y 100 to 700. They share x 200 to 300,
    // which is why the overlap is probed at x 250.
    auto below = makeList(0), above = makeList(200);
    scene->addChild(below);
    scene->addChild(above);
    SdlEventPump pump(hooks);
    // Turns a design point into a mouse position by flipping y and scaling, the reverse of what
    // the pump does. Design (100, 400) becomes pixel (56, 415); the fraction lost in the cast is
    // far smaller than the distance to a list's edge.
    auto pixel = [](float designX, float designY) {
        Vec2 p(designX * 0.5625f, (1137.78f - designY) * 0.5625f);
        return std::pair<int, int>(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // One notch down over the part only the lower list covers.
    auto [x1, y1] = pixel(100, 400);
    pump.handleEvent(wheel(x1, y1, -1));
    EXPECT_FLOAT_EQ(below->getContentOffset().y, -1400 + SdlEventPump::WheelStep);
    EXPECT_FLOAT_EQ(above->getContentOffset().y, -1400);
    // Where both lie, the upper one scrolls.
    auto [x2, y2] = pixel(250, 400);
    pump.handleEvent(wheel(x2, y2, -2));
    EXPECT_FLOAT_EQ(above->getContentOffset().y, -1400 + 2 * SdlEventPump::WheelStep);
    EXPECT_FLOAT_EQ(below->getContentOffset().y, -1400 + SdlEventPump::WheelStep);
    // A hidden list is not scrolled; the one beneath it is.
    above->setVisible(false);
    // One notch up undoes the earlier notch down on the lower list, so its offset returns to
    // exactly -1400.
    pump.handleEvent(wheel(x2, y2, 1));
    EXPECT_FLOAT_EQ(below->getContentOffset().y, -1400);
    // Outside every list nothing moves.
    auto [x3, y3] = pixel(100, 900);
    pump.handleEvent(wheel(x3, y3, -1));
    EXPECT_FLOAT_EQ(below->getContentOffset().y, -1400);
    // A full-screen layer that swallows touches (a dialog) keeps the wheel from the list beneath.
    RefPtr<Layer> dialog = addDialog();
    pump.handleEvent(wheel(x1, y1, -1));
    EXPECT_FLOAT_EQ(below->getContentOffset().y, -1400);
    dialog->removeFromParent();
    // The same event that the dialog held back scrolls the list once the dialog is gone, so the
    // dialog was what stopped it.
    pump.handleEvent(wheel(x1, y1, -1));
    EXPECT_FLOAT_EQ(below->getContentOffset().y, -1400 + SdlEventPump::WheelStep);
}

// Where no list lies under the pointer, the screen hears the wheel over its own buttons, but a
// dialog laid over it keeps the wheel, as it keeps a finger.
TEST_F(SdlEventPumpTest, TheWheelOutsideEveryListReachesTheScreenItTurnsOver) {
    RefPtr<KeyScreen> screen(new KeyScreen());
    scene->addChild(screen);
    auto button = ControlButton::create();
    button->setPreferredSize(Size(640, 900));
    button->setPosition(320, 450);
    screen->addChild(button);
    SdlEventPump pump(hooks);
    pump.handleEvent(wheel(180, 400, 1));  // up, over the button
    pump.handleEvent(wheel(180, 10, -1));  // down, above the button
    // A notch up arrives as a negative step and a notch down as a positive one, the same sign by
    // which the lists' offsets change. The two pointer rows, 400 and 10, are about 427 and 1120
    // units up, one within the button's height and one above it.
    EXPECT_EQ(screen->wheels, (std::vector<float>{-SdlEventPump::WheelStep, SdlEventPump::WheelStep}));

    addDialog();
    pump.handleEvent(wheel(180, 400, 1));
    // The size is still 2 because the dialog kept the third wheel event from the screen.
    EXPECT_EQ(screen->wheels.size(), 2u);
}

TEST_F(SdlEventPumpTest, EscapeIsTheBackKeyOncePerPress) {
    RefPtr<KeyScreen> screen(new KeyScreen());
    scene->addChild(screen);
    SdlEventPump pump(hooks);
    pump.handleEvent(key(SDLK_ESCAPE));
    SDL_Event held = key(SDLK_ESCAPE);
    held.key.repeat = 1;  // the key held down repeats; the press counts once
    pump.handleEvent(held);
    pump.handleEvent(key(SDLK_AC_BACK));
    pump.handleEvent(key(SDLK_a));
    // The first Escape and the system back key count. The repeat and the letter do not.
    EXPECT_EQ(screen->backs, 2);
}

TEST_F(SdlEventPumpTest, TypedTextAndEditingKeysReachOnlyTheEditedClient) {
    // The instance has to be an SdlTextInput before the static_cast below is valid, so it is
    // installed first.
    TextInput::setInstance(std::make_unique<SdlTextInput>());
    auto& input = static_cast<SdlTextInput&>(TextInput::getInstance());
    SdlEventPump pump(hooks);
    RecordingClient client;
    pump.handleEvent(text(SDL_TEXTINPUT, "lost"));  // nobody edited yet
    input.startEditing(&client);
    pump.handleEvent(text(SDL_TEXTINPUT, "hi"));
    // Composition starts here, so the Backspace that follows edits the unfinished text inside the
    // input method and must not reach the client as a delete.
    pump.handleEvent(text(SDL_TEXTEDITING, "ni"));
    pump.handleEvent(key(SDLK_BACKSPACE));  // belongs to the IME while it composes
    // Committed text ends the composition, and the next Backspace is a plain delete again.
    pump.handleEvent(text(SDL_TEXTINPUT, "你"));
    pump.handleEvent(key(SDLK_BACKSPACE));
    // A letter's key press adds nothing to the log, because its character comes separately as
    // SDL_TEXTINPUT. Acting on both would enter it twice.
    pump.handleEvent(key(SDLK_a));
    pump.handleEvent(key(SDLK_RETURN));
    // Ends editing while the client on the stack is still alive. The Backspace after it must leave
    // no trace behind "stopped".
    input.stopEditing();
    pump.handleEvent(key(SDLK_BACKSPACE));
    EXPECT_EQ(client.log, (std::vector<std::string>{"insert hi", "compose ni", "insert 你", "delete",
                                                    "return", "stopped"}));
}

TEST_F(SdlEventPumpTest, F12SavesAScreenshotIntoTheWritableFolder) {
    auto dir = std::filesystem::temp_directory_path() / ("pump-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    FileUtils::getInstance().setWritablePath(dir.string());
    SdlEventPump pump(hooks);
    pump.handleEvent(key(SDLK_F12));
    EXPECT_EQ(pump.lastScreenshot(), "") << "no renderer, no picture";

    std::string error;
    auto renderer = SdlRenderer::createOffscreen(360, 640, error);
    ASSERT_TRUE(renderer) << error;
    Director::getInstance().setRenderer(renderer.get());
    Director::getInstance().setCaptureEncoder(writePngFile);
    // Draws one frame so that the renderer holds a picture before the next F12 asks for it.
    Director::getInstance().mainLoop(1.0f / 60);
    pump.handleEvent(key(SDLK_F12));
    // Read before the second press, because lastScreenshot reports the newest path and would lose
    // this one.
    std::string first = pump.lastScreenshot();
    pump.handleEvent(key(SDLK_F12));
    std::string second = pump.lastScreenshot();
    // The captures are finished before the encoder and the renderer are detached and before the
    // files are looked for on disk.
    Director::getInstance().finishCaptures();
    Director::getInstance().setCaptureEncoder(nullptr);
    Director::getInstance().setRenderer(nullptr);
    ASSERT_FALSE(first.empty());
    // The name carries the time to the second, so two quick presses share that part and have to
    // differ somewhere else.
    EXPECT_NE(first, second) << "two presses in one second keep both pictures";
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
    std::string name = std::filesystem::path(first).filename().string();
    // screenshot-YYYYmmdd-HHMMSS.png
    EXPECT_EQ(name.size(), std::string("screenshot-20240101-120000.png").size()) << name;
    EXPECT_EQ(name.rfind("screenshot-", 0), 0u) << name;
    std::filesystem::remove_all(dir);
}

}  // namespace
