#include <gtest/gtest.h>

#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
// A 40 x 40 thumb picture: the slider grows by 20 on each side of its track.
RefPtr<Sprite> thumbPicture() {
    auto thumb = Sprite::create();
    thumb->setContentSize(Size(40, 40));
    return thumb;
}
}  // namespace

class SliderTest : public uitest::UiTest {
protected:
    // A slider of 0..100 in steps of 10 over a 200-unit track centred at (320, 500), so the
    // track runs from x 220 to 420 and each step is 20 units.
    RefPtr<Slider> makeSlider() {
        auto slider = Slider::create();
        slider->setThumb(thumbPicture().get());
        slider->setTrack(Scale9Sprite::create().get());
        slider->setFill(Scale9Sprite::create().get());
        slider->setTrackSize(Size(200, 12));
        slider->setRange(0, 100);
        slider->setStep(10);
        slider->setPosition(320, 500);
        slider->addTargetWithActionForControlEvents(
            nullptr,
            [this](Ref* sender, ControlEvent e) {
                journal.push_back(std::string(uitest::eventName(e)) + " " +
                                  std::to_string(static_cast<int>(static_cast<Slider*>(sender)->getValue())));
            },
            uitest::kAllEvents);
        runScene()->addChild(slider);
        return slider;
    }
};

TEST_F(SliderTest, ValuesAreHeldToTheRangeAndPutOnTheStepGrid) {
    auto slider = makeSlider();
    EXPECT_EQ(slider->getContentSize(), Size(240, 40));
    struct Case {
        float given, stored;
    };
    const Case cases[] = {{34, 30}, {35, 40}, {-5, 0}, {140, 100}, {100, 100}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        slider->setValue(c.given);
        EXPECT_EQ(slider->getValue(), c.stored) << c.given;
    }
    slider->setValue(40);
    EXPECT_EQ(slider->worldPointForValue(40), Vec2(300, 500));
    EXPECT_EQ(slider->worldPointForValue(-1), Vec2(220, 500));
    EXPECT_EQ(journal, std::vector<std::string>{}) << "a value set by code reports nothing";

    slider->setRange(50, 50);  // refused: the range stays
    EXPECT_EQ(slider->getMaximum(), 100);
    slider->setStep(-2);
    slider->setValue(33);
    EXPECT_EQ(slider->getValue(), 33);  // no grid any more
}

TEST_F(SliderTest, AFingerMovesTheThumbUnderItAndEveryChangeIsReported) {
    auto slider = makeSlider();
    slider->setValue(20);
    // Pressed on the track at 70: the thumb jumps there; dragged to the right end and beyond.
    press(Vec2(360, 505));
    EXPECT_EQ(slider->getValue(), 70);
    move(Vec2(362, 505));  // still 70: no report
    move(Vec2(410, 560));  // the finger may leave the slider upwards while it drags
    move(Vec2(600, 505));
    lift(Vec2(600, 505));
    EXPECT_EQ(slider->getValue(), 100);
    EXPECT_EQ(journal, (std::vector<std::string>{"TouchDown 20", "ValueChanged 70", "ValueChanged 100",
                                                 "TouchUpOutside 100"}));
    journal.clear();
    tap(Vec2(221, 490));  // the left end
    EXPECT_EQ(journal, (std::vector<std::string>{"TouchDown 100", "ValueChanged 0", "TouchUpInside 0"}));
}

TEST_F(SliderTest, ADisabledOrHiddenSliderTakesNoFinger) {
    auto slider = makeSlider();
    slider->setEnabled(false);
    tap(Vec2(400, 500));
    slider->setEnabled(true);
    slider->setVisible(false);
    tap(Vec2(400, 500));
    slider->setVisible(true);
    tap(Vec2(320, 530));  // above the thumb's height
    EXPECT_EQ(journal, std::vector<std::string>{});
    EXPECT_EQ(slider->getValue(), 0);

    // Disabled while held: the rest of that touch does nothing.
    press(Vec2(300, 500));
    slider->setEnabled(false);
    move(Vec2(400, 500));
    lift(Vec2(400, 500));
    EXPECT_EQ(slider->getValue(), 40);
    EXPECT_EQ(journal, (std::vector<std::string>{"TouchDown 0", "ValueChanged 40"}));
}

// A slider in a list: a drag along the list scrolls it, and the slider gives up the touch.
TEST_F(SliderTest, AScrollViewAroundTheSliderTakesOverAVerticalDrag) {
    auto content = Node::create();
    content->setContentSize(Size(640, 2000));
    auto list = ScrollView::create(Size(640, 1136), content);
    list->setDirection(ScrollView::Direction::Vertical);
    runScene()->addChild(list);
    auto slider = Slider::create();
    slider->setThumb(thumbPicture().get());
    slider->setTrackSize(Size(200, 12));
    slider->setRange(0, 100);
    slider->setPosition(320, 500);
    slider->addTargetWithActionForControlEvents(
        nullptr, [this](Ref*, ControlEvent e) { journal.push_back(uitest::eventName(e)); }, uitest::kAllEvents);
    content->addChild(slider);
    drag(Vec2(320, 500), Vec2(320, 700));
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "TouchDown");
    EXPECT_EQ(journal.back(), "TouchCancel");
    EXPECT_EQ(slider->getValue(), 50);  // the press itself set the value under the finger
}
