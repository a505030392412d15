/*
 * Builds the two kinds of scroll view from layout properties, with direction, bouncing, clipping
 * and scroll bar handled by one shared helper. Both direct child nodes into the view's container
 * through getChildParent. A ScrollView can also be given its container by the layout, in which
 * case content size and offset wait until setNodeProperty has installed it.
 */
#include "engine/layout/ScrollViewLoaders.h"

#include "engine/scene/Director.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIScrollView.h"

namespace engine {

namespace {

void applyScrolling(ScrollViewBase* view, NodeProperties& props) {
    if (auto v = props.getWord("direction", {"none", "horizontal", "vertical", "both"})) {
        // The last branch can only be "both", since getWord has refused other words.
        view->setDirection(*v == "none"         ? ScrollDirection::None
                           : *v == "horizontal" ? ScrollDirection::Horizontal
                           : *v == "vertical"   ? ScrollDirection::Vertical
                                                : ScrollDirection::Both);
    }
    if (auto v = props.getBool("bounces")) view->setBounceable(*v);
    if (auto v = props.getBool("clipping")) view->setClippingToBounds(*v);
    if (auto v = props.getBool("scrollBar")) view->setScrollBarEnabled(*v);
}

// The container's size and offset, once the container is the one the layout gives.
void applyContent(ScrollView* view, NodeProperties& props) {
    if (auto v = props.getSize("contentSize")) view->setContentSize(*v);
    if (auto v = props.getVec2("contentOffset")) view->setContentOffset(*v);
}

}  // namespace

RefPtr<Node> ScrollViewLoader::createKindNode() {
    // The window size is only a starting value, replaced by "viewSize" or "size".
    return ScrollView::create(Director::getInstance().getWinSize());
}

void ScrollViewLoader::applySize(Node* node, Size size, NodeProperties&) {
    static_cast<ScrollView*>(node)->setViewSize(size);
}

void ScrollViewLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    ScrollView* view = asKind<ScrollView>(node, props);
    if (!view) return;
    // Both keys end in setViewSize, so with both present one would silently win. The check uses
    // has, which does not mark the keys as read.
    if (props.has("size") && props.has("viewSize")) {
        props.failWith("\"viewSize\" and \"size\" say the same; give one");
        return;
    }
    if (auto v = props.getSizeWithUnits("viewSize")) view->setViewSize(*v);
    applyScrolling(view, props);
    // When a "container" is given, the current one is about to be replaced, and a size or offset
    // set now would go to the wrong container.
    if (!props.has("container")) applyContent(view, props);
    NodeLoader::applyProperties(node, props, reader);
}

void ScrollViewLoader::setNodeProperty(Node* node, const std::string& key, Node* value,
                                       NodeProperties& props) {
    if (key != "container") return NodeLoader::setNodeProperty(node, key, value, props);
    auto* view = static_cast<ScrollView*>(node);
    // The container goes in first because applyContent works on whichever one the view holds at
    // that moment.
    view->setContainer(value);
    applyContent(view, props);
}

Node* ScrollViewLoader::getChildParent(Node* node) {
    // Asked at call time, so children added after "container" is set go into the new container.
    return static_cast<ScrollView*>(node)->getContainer();
}

RefPtr<Node> UIScrollViewLoader::createKindNode() {
    return UIScrollView::create();
}

void UIScrollViewLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    UIScrollView* view = asKind<UIScrollView>(node, props);
    if (!view) return;
    applyScrolling(view, props);
    // The view size first: the inner container is never smaller than the view.
    NodeLoader::applyProperties(node, props, reader);
    // Read with getSize, so this size is in points and percent units are refused.
    if (auto v = props.getSize("innerContainerSize")) view->setInnerContainerSize(*v);
}

Node* UIScrollViewLoader::getChildParent(Node* node) {
    return static_cast<UIScrollView*>(node)->getInnerContainer();
}

}  // namespace engine
