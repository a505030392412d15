#pragma once

#include "engine/ui/ScrollViewBase.h"

namespace engine {

// The widget scroll view with an inner container: setContentSize gives the visible rectangle
// and setInnerContainerSize the scrollable area, which is never smaller than the view. A new
// inner size keeps the top-left corner of the content at the top-left of the view; jumpToBottom
// shows its bottom. Scrolls vertically without bouncing unless told otherwise.
class UIScrollView : public ScrollViewBase {
public:
    using Direction = ScrollDirection;

    static RefPtr<UIScrollView> create();
    const char* getTypeName() const override { return "UIScrollView"; }

    // The view size; the inner container grows to at least this size.
    void setContentSize(const Size& size) override;
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return getContainerNode()->getContentSize(); }
    Node* getInnerContainer() const { return getContainerNode(); }
    void setInnerContainerPosition(Vec2 position) { setOffset(position); }
    Vec2 getInnerContainerPosition() const { return getOffset(); }

    void jumpToBottom();
    void jumpToTop();
    void jumpToLeft();
    void jumpToRight();
    // Scrolls over time seconds, slowing down towards the end when attenuated.
    void scrollToBottom(float time, bool attenuated);
    void scrollToTop(float time, bool attenuated);

    void setBounceEnabled(bool enabled) { setBounceable(enabled); }
    bool isBounceEnabled() const { return isBounceable(); }
    void setClippingEnabled(bool enabled) { setClippingToBounds(enabled); }
    bool isClippingEnabled() const { return isClippingToBounds(); }

protected:
    UIScrollView();

private:
    float topOffsetY() const;
};

}  // namespace engine
