#include <gtest/gtest.h>

#include "engine/backends/headless/RecordingRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIScrollView.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Counts the scroll notifications and remembers the last offset it saw.
class Watcher : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override {
        ++calls;
        last = view->getContentOffset();
    }
    int calls = 0;
    Vec2 last;
};

}  // namespace

// A vertical list: view 640 x 400 at (0, 200), content 640 x 1000, a row button whose centre is
// at (320, 250) in the content, i.e. at (320, 450) on screen while the offset is (0, 0).
class ScrollViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        scene = runScene();
        auto floor = Layer::create();
        scene->addChild(floor);
        below = TouchListener::create();
        below->onTouchBegan = [this](Touch*) {
            journal.push_back("below.began");
            return true;
        };
        events().addListenerWithSceneGraphPriority(below, floor);

        view = ScrollView::create(Size(640, 400));
        view->setPosition(Vec2(0, 200));
        view->setDirection(ScrollView::Direction::Vertical);
        view->setContentSize(Size(640, 1000));
        view->setDelegate(&watcher);
        scene->addChild(view);
        row = makeButton(Vec2(320, 250));
        view->addChild(row);
    }

    Scene* scene = nullptr;
    RefPtr<TouchListener> below;
    RefPtr<ScrollView> view;
    RefPtr<ControlButton> row;
    Watcher watcher;
};

TEST_F(ScrollViewTest, ATapOnARowFiresEvenWithASmallWobble) {
    tap(Vec2(320, 450));
    press(Vec2(320, 450), 1);
    move(Vec2(323, 455), 1);  // less than the drag threshold
    lift(Vec2(323, 455), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"TouchDown", "TouchUpInside", "TouchDown", "DragInside",
                                                 "TouchUpInside"}));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(watcher.calls, 0);
}

TEST_F(ScrollViewTest, ADragFromARowScrollsAndCancelsTheRow) {
    drag(Vec2(320, 450), Vec2(320, 400));  // moves of 4.2 units: the second one passes the threshold
    EXPECT_EQ(journal, (std::vector<std::string>{"TouchDown", "DragInside", "TouchCancel"}));
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -50);
    EXPECT_EQ(row->getParent(), view->getContainer());
    EXPECT_GT(watcher.calls, 0);
    EXPECT_EQ(watcher.last, view->getContentOffset());
    EXPECT_FALSE(row->isHighlighted());

    // Released while moving: the content coasts on, downwards, and comes to rest in range.
    frames(120);
    EXPECT_FALSE(view->isMoving());
    EXPECT_LT(view->getContentOffset().y, -50);
    EXPECT_GE(view->getContentOffset().y, view->minContainerOffset().y);

    // The row moved with the content and still answers a tap where it now is.
    journal.clear();
    Vec2 rowOnScreen = row->convertToWorldSpace(Vec2(50, 25));
    tap(rowOnScreen);
    EXPECT_EQ(journal, (std::vector<std::string>{"TouchDown", "TouchUpInside"}));
}

TEST_F(ScrollViewTest, ADragOnEmptyContentScrollsAndATapThereReachesNothingBelow) {
    tap(Vec2(100, 500));
    EXPECT_TRUE(journal.empty());  // inside the view: the view claims it
    drag(Vec2(100, 300), Vec2(100, 400));
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 100);  // past the edge: it is bounceable
    frames(60);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));  // sprang back
    tap(Vec2(100, 100));                              // outside the view
    EXPECT_EQ(journal, (std::vector<std::string>{"below.began"}));
}

TEST_F(ScrollViewTest, WithoutBounceDragsStopAtTheEdges) {
    view->setBounceable(false);
    drag(Vec2(100, 300), Vec2(100, 500));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    view->setContentOffset(Vec2(0, -5000));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -600));
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -600));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ARowScrolledOutOfTheViewCannotBePressed) {
    view->setContentOffset(Vec2(0, -440));  // the row's centre is now at y = 10, below the view
    tap(Vec2(320, 10));
    EXPECT_EQ(journal, (std::vector<std::string>{"below.began"}));
    // Without clipping it shows there, so it can be pressed.
    journal.clear();
    view->setClippingToBounds(false);
    tap(Vec2(320, 10));
    EXPECT_EQ(journal, (std::vector<std::string>{"TouchDown", "TouchUpInside"}));
}

TEST_F(ScrollViewTest, AnAnimatedOffsetArrivesAfterItsDuration) {
    view->setContentOffset(Vec2(0, -400), true);
    frames(3);
    float mid = view->getContentOffset().y;
    EXPECT_LT(mid, 0);
    EXPECT_GT(mid, -400);
    frames(10);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400));
    EXPECT_FALSE(view->isMoving());
}

TEST_F(ScrollViewTest, TheWheelScrollsWithinTheRange) {
    view->scrollBy(-250);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -250));
    view->scrollBy(-1000);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -600));
    view->scrollBy(5000);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, DrawingClipsToTheViewInDesignSpace) {
    RecordingRenderer renderer;
    scene->setScale(0.5f);  // the clip follows the transform
    scene->setAnchorPoint(Vec2(0, 0));
    renderer.beginFrame();
    scene->visit(renderer, AffineTransform::identity());
    renderer.endFrame();
    std::vector<DrawCall::Kind> kinds;
    Rect clip;
    for (const auto& call : renderer.getCalls()) {
        if (call.kind == DrawCall::Kind::PushClip) clip = call.clip;
        if (call.kind != DrawCall::Kind::Texture) kinds.push_back(call.kind);
    }
    EXPECT_EQ(kinds, (std::vector<DrawCall::Kind>{DrawCall::Kind::PushClip, DrawCall::Kind::PopClip}));
    EXPECT_EQ(clip, Rect(0, 100, 320, 200));
}

TEST_F(ScrollViewTest, ChildrenGoToTheContainer) {
    EXPECT_EQ(view->getChildrenCount(), 1u);
    EXPECT_EQ(view->getChildren().front().get(), row.get());
    row->setTag(7);
    EXPECT_EQ(view->getChildByTag(7), row.get());
    view->removeAllChildren();
    EXPECT_EQ(view->getChildrenCount(), 0u);
    EXPECT_EQ(view->getContainer()->getParent(), view.get());
    view->setContentSize(Size(640, 50));  // shorter than the view: nothing to scroll
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, 0));
}

class UIScrollViewTest : public uitest::UiTest {};

TEST_F(UIScrollViewTest, InnerContainerStartsAtTheTopAndJumpsToEitherEnd) {
    Scene* scene = runScene();
    auto list = UIScrollView::create();
    list->setContentSize(Size(640, 786));
    list->setPosition(Vec2(20, 200));
    scene->addChild(list);

    struct Case {
        Size inner;
        float top;  // offset that shows the top of the content
    };
    for (const Case& c : {Case{{640, 2000}, 786 - 2000}, Case{{640, 786}, 0}, Case{{640, 300}, 0}}) {
        SCOPED_TRACE(c.inner.height);
        list->setInnerContainerSize(c.inner);
        EXPECT_EQ(list->getInnerContainerSize(), Size(640, std::max(c.inner.height, 786.0f)));
        EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, c.top));
        list->jumpToBottom();
        EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 0));
        list->jumpToTop();
        EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, c.top));
    }

    // A child placed at y in the inner container shows at the list's bottom once at the bottom.
    list->setInnerContainerSize(Size(640, 2000));
    auto cell = Node::create();
    cell->setPosition(Vec2(5, 100));
    list->addChild(cell);
    EXPECT_EQ(cell->getParent(), list->getInnerContainer());
    list->jumpToBottom();
    EXPECT_EQ(cell->convertToWorldSpace(Vec2()), Vec2(25, 300));

    // An attenuated scroll to the bottom covers more than half the way in the first half.
    list->jumpToTop();
    list->scrollToBottom(0.5f, true);
    frames(15);
    EXPECT_GT(list->getInnerContainerPosition().y, (786 - 2000) / 2.0f);
    EXPECT_LT(list->getInnerContainerPosition().y, 0);
    frames(20);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(UIScrollViewTest, RowButtonsFireOnATapAndCancelOnADrag) {
    Scene* scene = runScene();
    auto list = UIScrollView::create();
    list->setContentSize(Size(640, 400));
    list->setInnerContainerSize(Size(640, 1000));
    list->jumpToBottom();
    scene->addChild(list);
    list->addChild(makeButton(Vec2(320, 100)));
    tap(Vec2(320, 100));
    drag(Vec2(320, 100), Vec2(320, 130));
    EXPECT_EQ(journal, (std::vector<std::string>{"TouchDown", "TouchUpInside", "TouchDown", "DragInside",
                                                 "TouchCancel"}));
    // No bounce: a drag up at the bottom edge leaves the content where it was.
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 0));
}
