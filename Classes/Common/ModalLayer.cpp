/*
 * Puts pop-ups on the running scene, either in the screen's dialog container or directly on the
 * scene at a high z-order, and takes them off again. Pop-ups that must wait form a chain through
 * next_: each one holds the next, and hide() reveals that one as it goes. Back keys are swallowed
 * in every case, but press a button only once the delay started in onEnter() has set ready_.
 */
#include "Common/ModalLayer.h"

#include "Common/BackButton.h"

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

ModalLayer::ModalLayer() {
    // Through the virtual handlers, so the dialogs' overrides are the ones called.
    listener_ = engine::TouchListener::forwardingTo<ModalLayer>(this, &ModalLayer::onTouchBegan, &ModalLayer::onTouchMoved,
                                                                &ModalLayer::onTouchEnded, &ModalLayer::onTouchCancelled);
    engine::Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener_, this);

    engine::Size visible = engine::Director::getInstance().getVisibleSize();
    // Added first, so content that a dialog adds later at the same z-order is drawn over the
    // shade.
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 180), visible.width, visible.height));
}

void ModalLayer::onEnter() {
    engine::Layer::onEnter();
    // `auto` takes a copy of the list, so changes to the children do not disturb the loop. The
    // shade from the constructor is normally among them, so a dialog without other content becomes
    // ready too. The first delay to end sets ready_, and nothing sets it back.
    auto children = getChildren();
    for (auto& child : children) {
        child->runAction(engine::Sequence::make(engine::DelayTime::create(0.4f),
                                                engine::CallFunc::create([this] { ready_ = true; })));
    }
}

void ModalLayer::show() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    engine::Node* view = scene ? scene->getChildByTag(1) : nullptr;
    engine::Node* container = view ? view->getChildByTag(DialogContainerTag) : nullptr;
    if (!container) {
        // The screen's layout lacks its dialog container; still show the dialog, above everything.
        engine::log("ModalLayer::show: no dialog container (tag %d) on this screen", DialogContainerTag);
        showPriority();
        return;
    }
    container->addChild(this);
}

void ModalLayer::showPriority() {
    // Without a running scene the layer is not added anywhere.
    if (engine::Scene* scene = engine::Director::getInstance().getRunningScene()) scene->addChild(this, PriorityZOrder);
}

void ModalLayer::showPriorityAfter(ModalLayer* before) {
    if (!before || !before->getParent() || before == this) {
        showPriority();
        return;
    }
    while (before->next_) before = before->next_.get();
    // Joins at the end of the chain: with A shown, B and then C queued after A, C is linked to B,
    // and they appear in the order A, B, C.
    before->next_ = this;
    setVisible(false);
    listener_->setEnabled(false);
    showPriority();
}

void ModalLayer::reveal() {
    setVisible(true);
    listener_->setEnabled(true);
}

ModalLayer* ModalLayer::topShown() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return nullptr;
    ModalLayer* top = nullptr;
    for (const auto& child : scene->getChildren()) {
        auto* layer = dynamic_cast<ModalLayer*>(child.get());
        // With `>=` the later of two children at the same z-order wins. Queued pop-ups are
        // invisible and so passed over.
        if (layer && layer->isVisible() && (!top || layer->getLocalZOrder() >= top->getLocalZOrder())) top = layer;
    }
    return top;
}

bool ModalLayer::isAnyOpen() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return false;
    engine::Node* view = scene->getChildByTag(1);
    for (engine::Node* holder : {static_cast<engine::Node*>(scene), view ? view->getChildByTag(DialogContainerTag) : nullptr}) {
        if (!holder) continue;
        // Visibility is not tested here, so a queued pop-up counts as open too.
        for (const auto& child : holder->getChildren())
            if (dynamic_cast<ModalLayer*>(child.get())) return true;
    }
    return false;
}

void ModalLayer::hide() {
    // Taken out of the member first, because removal may destroy this layer and next_ with it.
    engine::RefPtr<ModalLayer> next = std::move(next_);
    removeFromParent(true);
    if (next) next->reveal();
}

void ModalLayer::hide(const char* name) {
    // Copied before hiding, in case the text belongs to something that goes away with the layer.
    // Null and empty both mean that nothing is posted.
    std::string notification = name ? name : "";
    engine::RefPtr<ModalLayer> keep(this);  // the parent may hold the last reference
    hide();
    if (!notification.empty()) engine::NotificationCenter::getInstance().postNotification(notification);
}

bool ModalLayer::onBackKey() {
    if (!isReady()) return true;
    for (engine::ControlButton* button : backButtons())
        if (common::BackButton::press(button)) break;
    return true;
}

bool ModalLayer::onTouchBegan(engine::Touch*) { return false; }
void ModalLayer::onTouchMoved(engine::Touch*) {}
void ModalLayer::onTouchEnded(engine::Touch*) {}
void ModalLayer::onTouchCancelled(engine::Touch*) {}
