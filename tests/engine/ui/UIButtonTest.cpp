#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using Type = UIButton::TouchEventType;
using Source = UIButton::TextureSource;

namespace {
const char* typeName(Type t) {
    switch (t) {
        case Type::Began:
            return "Began";
        case Type::Moved:
            return "Moved";
        case Type::Ended:
            return "Ended";
        case Type::Canceled:
            return "Canceled";
    }
    return "?";
}
}  // namespace

// Row-button pictures as sprite frames of a texture made in memory, as the item rows use them.
class UIButtonTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto texture = Texture::createFromPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
        auto& frames = SpriteFrameCache::getInstance();
        frames.addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 60, 40)), "use_button.png");
        frames.addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 60, 40)), "use_button_on.png");
        frames.addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 50, 30)), "use_button_off.png");
    }
    void TearDown() override {
        UiTest::TearDown();
        SpriteFrameCache::getInstance().removeSpriteFrames();
    }
    // A button centred on (200, 300), spanning (170..230, 280..320).
    RefPtr<UIButton> makeUiButton(const std::string& prefix = "") {
        auto b = UIButton::create("use_button.png", "use_button_on.png", "use_button_off.png",
                                  Source::SpriteFrame);
        b->setPosition(Vec2(200, 300));
        b->addTouchEventListener([this, prefix](Ref*, Type t) { journal.push_back(prefix + typeName(t)); });
        return b;
    }
};

TEST_F(UIButtonTest, TouchesReportBeganMovedEndedOrCanceled) {
    struct Case {
        const char* name;
        std::function<void(UIButton&)> setup;
        std::function<void()> touches;
        std::vector<std::string> expected;
    };
    const Vec2 in(200, 300), out(400, 300);
    const std::vector<Case> cases = {
        {"tap", nullptr, [&] { tap(in); }, {"Began", "Ended"}},
        {"lifted outside",
         nullptr,
         [&] {
             press(in);
             move(out);
             lift(out);
         },
         {"Began", "Moved", "Canceled"}},
        {"out and back",
         nullptr,
         [&] {
             press(in);
             move(out);
             move(in);
             lift(in);
         },
         {"Began", "Moved", "Moved", "Ended"}},
        {"cancelled",
         nullptr,
         [&] {
             press(in);
             cancel(in);
         },
         {"Began", "Canceled"}},
        {"disabled", [](UIButton& b) { b.setEnabled(false); }, [&] { tap(in); }, {"below"}},
        {"touch disabled", [](UIButton& b) { b.setTouchEnabled(false); }, [&] { tap(in); }, {"below"}},
        {"not swallowing",
         [](UIButton& b) { b.setSwallowTouches(false); },
         [&] { tap(in); },
         {"Began", "below", "Ended"}},
        {"disabled by its own handler",
         [this](UIButton& b) {
             b.addTouchEventListener([this, &b](Ref*, Type t) {
                 journal.push_back(typeName(t));
                 b.setEnabled(false);
             });
         },
         [&] {
             press(in);
             move(in);
             lift(in);
         },
         {"Began"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        Director::getInstance().reset();
        Scene* scene = runScene();
        auto floor = Layer::create();
        scene->addChild(floor);
        auto below = TouchListener::create();
        below->onTouchBegan = [this](Touch*) {
            journal.push_back("below");
            return true;
        };
        events().addListenerWithSceneGraphPriority(below, floor);
        auto button = makeUiButton();
        scene->addChild(button);
        if (c.setup) c.setup(*button);
        c.touches();
        EXPECT_EQ(journal, c.expected);
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST_F(UIButtonTest, PicturesFollowTheState) {
    auto b = makeUiButton();
    EXPECT_EQ(b->getVirtualRendererSize(), Size(60, 40));
    EXPECT_EQ(b->getContentSize(), Size(60, 40));
    Sprite* normal = b->getShownRenderer();
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getContentSize(), Size(60, 40));

    Scene* scene = runScene();
    scene->addChild(b);
    press(Vec2(200, 300));
    EXPECT_NE(b->getShownRenderer(), normal);
    EXPECT_TRUE(b->getShownRenderer()->isVisible());
    EXPECT_FALSE(normal->isVisible());
    lift(Vec2(200, 300));
    EXPECT_EQ(b->getShownRenderer(), normal);

    b->setEnabled(false);  // dimmed: the disabled picture
    EXPECT_EQ(b->getShownRenderer()->getContentSize(), Size(50, 30));
    b->setEnabled(true);

    // Without a pressed picture the normal one grows while held.
    b->loadTexturePressed("");
    press(Vec2(200, 300));
    EXPECT_EQ(b->getShownRenderer(), normal);
    EXPECT_FLOAT_EQ(normal->getScale(), 1 + b->getZoomScale());
    lift(Vec2(200, 300));
    EXPECT_FLOAT_EQ(normal->getScale(), 1);
}

TEST_F(UIButtonTest, ACloneKeepsPicturesTitleSizeNamesAndTheHandler) {
    Scene* scene = runScene();
    auto original = makeUiButton("original handler: ");
    original->setTitleText("使用");
    original->setTitleFontSize(20);
    original->setTitleColor(Color3B(10, 20, 30));
    original->setTag(4);
    original->setName("btn");
    original->setPosition(Vec2(210, 40));
    original->setColor(Color3B(100, 100, 100));
    Ref* sender = nullptr;
    original->addTouchEventListener([this, &sender](Ref* s, Type t) {
        sender = s;
        journal.push_back(std::string("handler: ") + typeName(t));
    });

    auto copy = original->clone();
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(copy->getNormalTextureName(), "use_button.png");
    EXPECT_EQ(copy->getPressedTextureName(), "use_button_on.png");
    EXPECT_EQ(copy->getDisabledTextureName(), "use_button_off.png");
    EXPECT_EQ(copy->getVirtualRendererSize(), Size(60, 40));
    EXPECT_EQ(copy->getContentSize(), original->getContentSize());
    EXPECT_EQ(copy->getTitleText(), "使用");
    ASSERT_NE(copy->getTitleRenderer(), nullptr);
    EXPECT_NE(copy->getTitleRenderer(), original->getTitleRenderer());
    EXPECT_EQ(copy->getTitleRenderer()->getString(), "使用");
    EXPECT_EQ(copy->getTitleFontSize(), 20);
    EXPECT_EQ(copy->getTitleColor(), Color3B(10, 20, 30));
    EXPECT_EQ(copy->getTag(), 4);
    EXPECT_EQ(copy->getName(), "btn");
    EXPECT_EQ(copy->getPosition(), Vec2(210, 40));
    EXPECT_EQ(copy->getColor(), Color3B(100, 100, 100));
    EXPECT_EQ(copy->getShownRenderer()->getSpriteFrame()->getRect(), Rect(0, 0, 60, 40));

    // The copy placed elsewhere calls the original's handler, naming itself as the sender.
    copy->setPosition(Vec2(500, 500));
    scene->addChild(copy);
    tap(Vec2(500, 500));
    EXPECT_EQ(journal, (std::vector<std::string>{"handler: Began", "handler: Ended"}));
    EXPECT_EQ(sender, copy.get());
}

TEST_F(UIButtonTest, ADragInAScrollViewCancelsTheButton) {
    Scene* scene = runScene();
    auto list = UIScrollView::create();
    list->setContentSize(Size(640, 600));
    list->setInnerContainerSize(Size(640, 1200));
    scene->addChild(list);
    list->jumpToBottom();
    auto b = makeUiButton();
    list->addChild(b);
    Vec2 at = b->convertToWorldSpace(Vec2(30, 20));
    float before = list->getInnerContainerPosition().y;
    drag(at, at - Vec2(0, 30));
    EXPECT_EQ(journal, (std::vector<std::string>{"Began", "Moved", "Canceled"}));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, before - 30);
}
