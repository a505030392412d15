#pragma once

#include "engine/ui/ScrollViewBase.h"

namespace engine {

class ScrollView;

// Told when a scroll view's content moves.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
};

// The scroll view sized by its content size: setViewSize gives the visible rectangle and
// setContentSize the scrollable size, which is the container's size. It starts with the
// container's origin at the view's origin (offset (0, 0)), so a vertical list taller than the
// view shows its bottom part until it is scrolled.
class ScrollView : public ScrollViewBase {
public:
    using Direction = ScrollDirection;

    static RefPtr<ScrollView> create(Size viewSize, Node* container = nullptr);
    const char* getTypeName() const override { return "ScrollView"; }

    void setContainer(Node* container) { replaceContainer(container); }
    Node* getContainer() const { return getContainerNode(); }
    void setViewSize(Size size) { Node::setContentSize(size); }
    Size getViewSize() const { return Node::getContentSize(); }
    // The scrollable size: sets and reads the container's size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;

    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const { return getOffset(); }
    void setContentOffsetInDuration(Vec2 offset, float duration) { animateOffsetTo(offset, duration, true); }
    Vec2 minContainerOffset() const { return minOffset(); }
    Vec2 maxContainerOffset() const { return maxOffset(); }

    // The delegate is not owned; clear it before it goes away.
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

protected:
    explicit ScrollView(Size viewSize);
    void onScrolled() override;

private:
    ScrollViewDelegate* delegate_ = nullptr;
};

}  // namespace engine
