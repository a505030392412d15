/*
 * Places an inner container inside a view, with y growing upwards. Offset y 0 shows the bottom of
 * the content, and topOffsetY(), zero or negative, shows its top. Both size setters end by
 * returning to the top-left corner.
 */
#include "engine/ui/UIScrollView.h"

#include <algorithm>

namespace engine {

RefPtr<UIScrollView> UIScrollView::create() {
    return RefPtr<UIScrollView>(new UIScrollView());
}

UIScrollView::UIScrollView() {
    // The qualified call skips the override below, which would also resize the container.
    Node::setContentSize(Size());
    setDirection(ScrollDirection::Vertical);
    setBounceable(false);
    setScrollBarEnabled(true);
}

void UIScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // Passing the current inner size again lets it grow to a larger view; a smaller view leaves it
    // unchanged.
    setInnerContainerSize(getInnerContainerSize());
}

void UIScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = Node::getContentSize();
    getContainerNode()->setContentSize(
        Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    setOffset(Vec2(0, topOffsetY()));
}

float UIScrollView::topOffsetY() const {
    // Example: a view 100 high over content 300 high gives -200.
    return Node::getContentSize().height - getInnerContainerSize().height;
}

void UIScrollView::jumpToBottom() {
    setOffset(Vec2(getOffset().x, 0));
}
void UIScrollView::jumpToTop() {
    setOffset(Vec2(getOffset().x, topOffsetY()));
}
void UIScrollView::jumpToLeft() {
    setOffset(Vec2(0, getOffset().y));
}
void UIScrollView::jumpToRight() {
    setOffset(Vec2(minOffset().x, getOffset().y));
}

void UIScrollView::scrollToBottom(float time, bool attenuated) {
    animateOffsetTo(Vec2(getOffset().x, 0), time, attenuated);
}

void UIScrollView::scrollToTop(float time, bool attenuated) {
    animateOffsetTo(Vec2(getOffset().x, topOffsetY()), time, attenuated);
}

}  // namespace engine
