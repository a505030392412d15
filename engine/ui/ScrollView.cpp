/*
 * Maps size and offset calls onto the base view: content size goes to the container, an animated
 * offset becomes an eased move of BounceDuration, and onScrolled passes moves to the delegate when
 * one is set.
 */
#include "engine/ui/ScrollView.h"

namespace engine {

RefPtr<ScrollView> ScrollView::create(Size viewSize, Node* container) {
    RefPtr<ScrollView> view(new ScrollView(viewSize));
    if (container) view->setContainer(container);
    return view;
}

ScrollView::ScrollView(Size viewSize) {
    // Qualified, since this class's own setContentSize would resize the container.
    Node::setContentSize(viewSize);
}

void ScrollView::setContentSize(const Size& size) {
    getContainerNode()->setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return getContainerNode()->getContentSize();
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated)
        animateOffsetTo(offset, BounceDuration, true);
    else
        setOffset(offset);
}

void ScrollView::onScrolled() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

}  // namespace engine
