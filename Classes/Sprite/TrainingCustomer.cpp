/*
 * Walks a sprite between random points of a band until a touch on its button ends the walk in one
 * of two ways. onEnter() places the customer and starts a walk whose callback starts the next.
 * Customers share their target_ values: each reads the others' before it picks its own. An
 * ordinary tap pays through the TrainingScene and fades the customer out; after setEventHouseAd()
 * a tap makes him hop and opens a dialog instead. Both ways end with the node removing itself.
 */
#include "Sprite/TrainingCustomer.h"

#include <algorithm>

#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Dialog/CommonDialog.h"
#include "Scene/TrainingScene.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/platform/Random.h"
#include "engine/scene/Director.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {
// The same for near and far targets, so a longer way means a faster walk.
constexpr float WalkSeconds = 3.0f;
constexpr int ZOrderBase = 2500;
// A leaving customer is drawn in front of the others, so its money popup shows.
constexpr int LeavingZOrder = 5000;
// Random points weighed for each walk.
constexpr int WalkCandidates = 6;

// r mod n for a fresh uniform random r; 0 when the range is empty, so a place whose band does
// not fit the screen puts its customers at the band's edge instead of dividing by zero.
int randomBelow(int n) {
    return n > 0 ? engine::Random::nextInt(0, n - 1) : 0;
}
}  // namespace

engine::RefPtr<TrainingCustomer> TrainingCustomer::create(const std::string& framePath, int maxY, int minY) {
    engine::RefPtr<TrainingCustomer> customer(new TrainingCustomer());
    if (!customer->init(framePath, maxY, minY)) return nullptr;
    return customer;
}

bool TrainingCustomer::init(const std::string& framePath, int maxYMargin, int minYMargin) {
    auto& frames = engine::SpriteFrameCache::getInstance();
    // The invisible button is cut from the shared atlas, whichever screen loaded it first.
    frames.addSpriteFramesWithFile("atlases/common.plist");
    // Looked up before anything is added to the node, so an unknown name makes init() fail early
    // and create() return null.
    engine::SpriteFrame* frame = frames.getSpriteFrameByName(framePath);
    if (!frame) return false;

    touchButton =
        engine::ControlButton::create(engine::Scale9Sprite::createWithSpriteFrameName("spacer.png"));
    touchButton->setZoomOnTouchDown(false);
    touchButton->addTargetWithActionForControlEvents(
        this, [this](engine::Ref* sender, engine::ControlEvent e) { onCharacter(sender, e); },
        engine::ControlEvent::TouchUpInside | engine::ControlEvent::TouchDown);
    addChild(touchButton);

    setSpriteFrame(frame);
    setTag(TrainingScene::TagWalking);
    // The name by which scripts and tools find the customers on screen.
    setName("customer");
    const engine::Size& size = getContentSize();
    touchButton->setPreferredSize(size);
    touchButton->setPosition(size.width / 2, size.height / 2);
    maxY = maxYMargin;
    minY = minYMargin;
    return true;
}

void TrainingCustomer::onEnter() {
    Sprite::onEnter();
    // Puts the customer straight onto a first random point; runWalkAnimation() then picks a second
    // to walk to. A position set before entering is lost, and entering again moves him elsewhere.
    target_ = getWalkRandomPoint(getPosition());
    setPosition(target_);
    runWalkAnimation();
    scheduleUpdate();
}

void TrainingCustomer::onExit() {
    // Only the arrow child is tested, so leaving the stage for another reason than a tap posts
    // this too.
    if (getChildByName("arrow")) {
        auto item = engine::Node::create();
        item->setName("training_tutorial_appearance");
        engine::NotificationCenter::getInstance().postNotification("training_item_use", item);
    }
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    Sprite::onExit();
}

void TrainingCustomer::update(float) {
    // onCharacter() has set LeavingZOrder, which the next line would overwrite.
    if (getTag() == TrainingScene::TagLeaving) return;
    // Whoever stands lower on the screen covers those behind: y = 300 gives 2200, y = 500 gives
    // 2000.
    setLocalZOrder(ZOrderBase - static_cast<int>(getPositionY()));
}

engine::Vec2 TrainingCustomer::randomBandPoint() const {
    engine::Size win = engine::Director::getInstance().getVisibleSize();
    int w = static_cast<int>(getContentSize().width);
    // For a window 640 wide and a picture 100 wide, span is 430 and x runs from 110 to 539. In a
    // window 1136 high with minY 200 and maxY 300, y runs from 200 to 835.
    int span = static_cast<int>((static_cast<int>(win.width) - 120) - 0.9 * w);
    int x = static_cast<int>(randomBelow(span) + 20 + 0.9 * w);
    int y = minY + randomBelow(static_cast<int>(win.height) - maxY - minY);
    return engine::Vec2(static_cast<float>(x), static_cast<float>(y));
}

// The result is a squared distance in units of this customer's own width and height, good only for
// comparing points. With a picture 100 by 200, a neighbour 100 to the side gives 1, one 100 above
// gives 0.25. With nobody else there it stays 1e9.
float TrainingCustomer::roomAround(engine::Vec2 p) const {
    float nearest = 1e9f;
    if (!getParent()) return nearest;
    for (const auto& child : getParent()->getChildren()) {
        auto* other = dynamic_cast<const TrainingCustomer*>(child.get());
        if (!other || other == this || other->getTag() == TrainingScene::TagLeaving) continue;
        // The target counts as well as the position, so a spot that is free now but about to be
        // taken scores as crowded.
        for (engine::Vec2 q : {other->getPosition(), other->target_}) {
            float dx = (p.x - q.x) / getContentSize().width, dy = (p.y - q.y) / getContentSize().height;
            nearest = std::min(nearest, dx * dx + dy * dy);
        }
    }
    return nearest;
}

engine::Vec2 TrainingCustomer::getWalkRandomPoint(engine::Vec2) {
    engine::Vec2 best = randomBandPoint();
    float room = roomAround(best);
    for (int i = 1; i < WalkCandidates; ++i) {
        engine::Vec2 p = randomBandPoint();
        float r = roomAround(p);
        // A tie keeps the earlier point, so a customer alone on the band takes the first one
        // drawn.
        if (r > room) best = p, room = r;
    }
    return best;
}

void TrainingCustomer::runWalkAnimation() {
    // Set before the move starts, as the others read it in roomAround(). The callback calls this
    // method again, so the walk goes on until stopAllActions().
    target_ = getWalkRandomPoint(getPosition());
    runAction(engine::Sequence::make(engine::MoveTo::create(WalkSeconds, target_),
                                     engine::CallFunc::create([this] { runWalkAnimation(); })));
}

// Meant for one call per customer: each call adds an arrow and raises minY again, by 100 for an
// arrow 80 high.
void TrainingCustomer::setTutorialArrow() {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlases/tutorial.plist");
    auto arrow = engine::Sprite::createWithSpriteFrameName("arrow.png");
    arrow->setName("arrow");
    arrow->setFlippedY(true);
    arrow->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    arrow->setPosition(getContentSize().width * 0.5f, -20);
    addChild(arrow);
    // The arrow hangs below his feet: he walks higher by its length, so that it never goes
    // under the footer at the foot of the band.
    minY += 20 + static_cast<int>(arrow->getContentSize().height);
    // Off stage the new minY is enough, since onEnter() places him by it. On stage the current
    // walk still aims into the old band, so he is moved into the new one and starts afresh.
    if (!isRunning()) return;
    stopAllActions();
    target_ = getWalkRandomPoint(getPosition());
    setPosition(target_);
    runWalkAnimation();
}

void TrainingCustomer::onCharacter(engine::Ref* sender, engine::ControlEvent event) {
    if (event != engine::ControlEvent::TouchDown) return;
    common::Sounds::playSE("bite_money");
    if (auto* button = dynamic_cast<engine::ControlButton*>(sender)) button->setEnabled(false);
    // The tag comes before the new drawing order: from here on update() leaves that order alone
    // and roomAround() no longer counts him.
    setTag(TrainingScene::TagLeaving);
    setLocalZOrder(LeavingZOrder);

    TrainingScene* scene = TrainingScene::findFrom(this);
    if (scene) scene->customerTouchedEvent();
    // Read after the earnings, so the tap that raised the level shows the new level's amount.
    int point = scene ? engine::valueAt(scene->levelInfo, "point").asInt() : 0;
    std::string text = common::CommFunc::numberFormat(point, "");
    if (common::DataManager::getInstance().isMoneyBonusItemEffectTime()) text += " x2";

    stopAllActions();
    showMoneyPopup(text);

    engine::WeakPtr<TrainingScene> owner(scene);
    // Lets the fade reach the popup and its label, which are children of this sprite.
    setCascadeOpacityEnabled(true);
    runAction(engine::Sequence::make(engine::DelayTime::create(0.5f), engine::FadeTo::create(0.4f, 0),
                                     engine::CallFunc::create([this, owner] {
                                         removeFromParent(true);
                                         // NOTE: `this` may be gone from here on.
                                         if (TrainingScene* s = owner.get()) s->checkCustomerVisit(10);
                                     })));
    if (scene) common::DataManager::getInstance().setNowCustomerTouchedTime(scene->trainingType);
}

void TrainingCustomer::showMoneyPopup(const std::string& text) {
    const engine::Size& size = getContentSize();
    auto popup = engine::Sprite::createWithSpriteFrameName("get_money.png");
    popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    popup->setPosition(size.width / 2, size.height / 2);
    popup->setCascadeOpacityEnabled(true);
    popup->setOpacity(0);
    auto label = engine::Label::createWithBitmapFont("fonts/main.fnt", text, engine::TextHAlignment::Left);
    label->setVerticalAlignment(engine::TextVAlignment::Center);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setScale(0.4f);
    label->setColor(engine::Color3B::black());
    label->setPosition(100, popup->getContentSize().height * 0.6f);
    popup->addChild(label);
    addChild(popup);
    // Rises from the picture's centre to 30 above its top edge: for a height of 200, from y 100 to
    // 230. The 0.5 seconds match the delay in onCharacter(), so the popup is fully visible when
    // the fade-out begins.
    popup->runAction(
        engine::Spawn::make(engine::FadeTo::create(0.5f, 255),
                            engine::MoveBy::create(0.5f, engine::Vec2(0, size.height * 0.5f + 30))));
}

void TrainingCustomer::setEventHouseAd() {
    if (!touchButton) return;
    uint32_t events = engine::ControlEvent::TouchDown | engine::ControlEvent::TouchUpInside;
    // The mask is the one init() registered with. If the paying handler stayed, one tap would both
    // pay and open the dialog.
    touchButton->removeTargetWithActionForControlEvents(this, events);
    touchButton->addTargetWithActionForControlEvents(
        this, [this](engine::Ref* sender, engine::ControlEvent e) { onHouseAdCharacter(sender, e); }, events);
}

void TrainingCustomer::onHouseAdCharacter(engine::Ref* sender, engine::ControlEvent event) {
    if (event != engine::ControlEvent::TouchDown) return;
    engine::log("onHouseAdCharacter TOUCH_DOWN");
    common::Sounds::playSE("button");
    if (auto* button = dynamic_cast<engine::ControlButton*>(sender)) button->setEnabled(false);
    stopAllActions();
    // Two hops on the spot and a pause: the dialog opens 1.1 seconds after the touch. The tag is
    // not changed, so update() keeps sorting him meanwhile.
    runAction(engine::Sequence::make(engine::JumpBy::create(0.8f, engine::Vec2(0, 0), 30, 2),
                                     engine::DelayTime::create(0.3f), engine::CallFunc::create([this] {
                                         if (auto dialog = CommonDialogCreator::createHouseAd(1))
                                             dialog->showPriority();
                                         // The visitor comes once per ending seen.
                                         common::DataManager::getInstance().setLastViewEndingCharacterId(0);
                                         removeFromParent(true);
                                         // NOTE: `this` may be gone from here on.
                                     })));
}
