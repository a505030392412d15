// The job screen's customers: arrivals, the refill after time away, the attract button and the
// earnings of a tap.
#include <algorithm>

#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Common/StoredFlags.h"
#include "Common/TutorialProgress.h"
#include "Dialog/TrainingLevelUpDialog.h"
#include "Ext/GoogleAnalytics.h"
#include "Layer/FooterMenuLayer.h"
#include "Scene/TrainingScene.h"
#include "Sprite/TrainingCustomer.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"

namespace {
constexpr int ArrivalSeconds = 10;
constexpr int ExperiencePerTap = 2;
// Just behind the tutorial overlay (-127), so the overlay hears a lifted finger first.
constexpr int TouchWatcherPriority = -126;
}  // namespace

// Counts everything on the layer, including served customers still on their way out. The arrival
// timer and the attract button go by this number, so a place is free only once the node has gone.
int TrainingScene::getRawCustomerCount() const {
    return customerLayer ? static_cast<int>(customerLayer->getChildrenCount()) : 0;
}

// Leaves out customers tagged TagLeaving, so it can be lower than getRawCustomerCount while one is
// walking off.
int TrainingScene::getCustomerCount() const {
    if (!customerLayer) return 0;
    const auto& children = customerLayer->getChildren();
    return static_cast<int>(std::count_if(children.begin(), children.end(),
                                          [](const auto& c) { return c->getTag() != TagLeaving; }));
}

std::string TrainingScene::customerFrame() {
    // Several looks when the place lists them, else its one customer.
    const engine::Value& looks = engine::valueAt(trainingInfo, "imgCustomerPaths");
    if (looks.getType() == engine::Value::Type::Vector && !looks.asValueVector().empty()) {
        const engine::ValueVector& frames = looks.asValueVector();
        // The index runs from 0 to size - 1, and the test for an empty list above keeps that upper
        // bound from being -1.
        int pick = engine::Random::nextInt(0, static_cast<int>(frames.size()) - 1);
        return frames[static_cast<size_t>(pick)].asString();
    }
    return placeValue("imgCustomerPath").asString();
}

// Does not check CustomerCapacity; callers do. The layer owns the customer, so the returned
// pointer is good only while the customer stays there. Null means no layer, an unknown place or a
// failed creation.
TrainingCustomer* TrainingScene::addCustomer() {
    if (!customerLayer || !placeKnown_) return nullptr;
    auto customer = TrainingCustomer::create(customerFrame(), placeValue("customerMaxY").asInt(),
                                             placeValue("customerMinY").asInt());
    if (!customer) return nullptr;
    customerLayer->addChild(customer);
    return customer.get();
}

// Refills the layer after time away with whichever is larger, the customers left behind or one per
// ten seconds elapsed; the two are not added. With 25 seconds elapsed and 1 remaining, customers 1
// and 2 are added, and the third is due in 30 - 25 = 5 seconds, which becomes the first delay.
void TrainingScene::restoreCustomers() {
    auto& data = common::DataManager::getInstance();
    int remaining = data.getCustomerRemainingCount(trainingType);
    long long elapsed =
        static_cast<long long>(common::CommFunc::getNowTime()) - data.getCustomerTouchedTime(trainingType);
    long long delay = ArrivalSeconds;
    for (int i = 1; i <= CustomerCapacity; ++i) {
        if (elapsed >= ArrivalSeconds * i || remaining >= i) {
            addCustomer();
            continue;
        }
        long long n = ArrivalSeconds * i - elapsed;
        // Picks out the next arrival only. At 25 seconds the fourth customer gives n = 15, which
        // is out of range and ignored. If no slot fits, as when the clock was set back, the full
        // ten seconds stand.
        if (n >= 1 && n <= ArrivalSeconds) delay = n;
    }
    if (getRawCustomerCount() < CustomerCapacity)
        schedule([this](float dt) { updateCustomerVisit(dt); }, "updateCustomerVisit",
                 static_cast<float>(delay));
}

// The first wait may have been shortened by restoreCustomers, so each arrival sets the period back
// to ten seconds. On a full layer it returns without stopping the timer, and arrivals resume once
// there is room.
void TrainingScene::updateCustomerVisit(float) {
    if (getRawCustomerCount() > CustomerCapacity - 1) return;
    addCustomer();
    checkCustomerVisit(ArrivalSeconds);
}

void TrainingScene::checkCustomerVisit(float interval) {
    if (getRawCustomerCount() > CustomerCapacity - 1) return;
    // A running timer only takes the new period; the time it has already waited still counts.
    schedule([this](float dt) { updateCustomerVisit(dt); }, "updateCustomerVisit", interval);
}

void TrainingScene::setUpAttractBadge() {
    if (!attractCustomers) return;
    if (getRawCustomerCount() >= CustomerCapacity)
        attractCustomers->setVisible(false);
    else
        popInAttractBadge();
    // Every frame, so the button is back as soon as a served customer has gone.
    schedule([this](float dt) { updateAttractBadge(dt); }, "updateAttractBadge", 0);
}

void TrainingScene::updateAttractBadge(float) {
    if (!attractCustomers) return;
    bool hasRoom = getRawCustomerCount() < CustomerCapacity;
    // Does nothing unless room and visibility disagree. Without this test the pop-in would start
    // over on every frame and never finish.
    if (hasRoom == attractCustomers->isVisible()) return;
    if (hasRoom) {
        popInAttractBadge();
    } else {
        // Stops a pop-in still running, so it cannot go on scaling or enable the button while
        // hidden.
        attractCustomers->stopAllActions();
        attractCustomers->setVisible(false);
    }
}

// Both callers have already checked attractCustomers, which is used here without a test. The
// stored count is read each time, so a count reset while the button was hidden shows on its
// return.
void TrainingScene::popInAttractBadge() {
    if (labelAttractCount) {
        labelAttractCount->setScale(0.46f);
        labelAttractCount->setString(std::to_string(common::StoredFlags::getAttractCount()));
    }
    attractCustomers->stopAllActions();
    attractCustomers->setVisible(true);
    attractCustomers->setScale(0.5f);
    // Taps are refused for the half second of growing (0.4 + 0.1) and allowed again by the last
    // step of the sequence.
    if (btnAttractCustomers) btnAttractCustomers->setEnabled(false);
    attractCustomers->runAction(engine::Sequence::make(engine::ScaleTo::create(0.4f, 1.2f),
                                                       engine::ScaleTo::create(0.1f, 1.0f),
                                                       engine::CallFunc::create([this] {
                                                           if (btnAttractCustomers)
                                                               btnAttractCustomers->setEnabled(true);
                                                       })));
}

// Each tap uses up one of the stored count, and only the last brings customers. From 3, two taps
// leave 2 and then 1 and return early; the third finds 1, refills the count to AttractUses and
// fills the room.
void TrainingScene::onAttractCustomers(engine::Ref*, engine::ControlEvent) {
    common::Sounds::playSE("training_tap");
    int count = common::StoredFlags::getAttractCount();
    common::StoredFlags::setAttractCount(count - 1);
    if (labelAttractCount) labelAttractCount->setString(std::to_string(count - 1));
    if (count > 1) return;
    if (attractCustomers) attractCustomers->setVisible(false);
    common::StoredFlags::setAttractCount(common::StoredFlags::AttractUses);
    // Customers on their way out are not counted, so they are replaced too and the layer can
    // briefly hold more than CustomerCapacity children. The number to add is fixed before the
    // loop, and a first failure ends it.
    for (int n = CustomerCapacity - getCustomerCount(); n > 0; --n)
        if (!addCustomer()) break;
}

void TrainingScene::addTutorialCustomer() {
    if (TrainingCustomer* customer = addCustomer()) customer->setTutorialArrow();
}

// Pays out one tap. The level is read once at the start, so experience, money and speech bubble
// all belong to the level held before the tap, even when the tap raises it.
void TrainingScene::customerTouchedEvent() {
    if (!placeKnown_) return;
    auto& data = common::DataManager::getInstance();
    int level = data.getTrainingLevel(trainingType);
    data.addTrainingExperience(trainingType, level, ExperiencePerTap);
    setExperienceBar();

    int money = levelValue("point").asInt();
    // Doubles through saturatingAdd instead of multiplying, because a plain int product could
    // overflow. A payment of 30 becomes 60.
    if (data.isMoneyBonusItemEffectTime()) money = common::DataManager::saturatingAdd(money, money);
    data.addMoney(money);
    if (footerMenu) footerMenu->setMoney(FooterMenuLayer::Motion::Bounce);

    showSpeechBubble(level);

    int exp = data.getTrainingExperience(trainingType, level);
    int need = levelValue("levelUpExp").asInt();
    const engine::ValueMap& levels = placeValue("levels").asValueMap();
    const engine::Value& next = engine::valueAt(levels, std::to_string(level + 1));
    // Needs both enough experience and an entry for the next level, so at the top level experience
    // goes on growing without a level-up. At 2 per tap, a need of 20 is met on the tenth tap from
    // zero.
    if (exp >= need && next.getType() == engine::Value::Type::Map) {
        // The dialog is made while the old level is still stored, and is given the next level's
        // entry beside levelInfo. If it cannot be made, the level rises all the same.
        if (auto dialog =
                TrainingLevelUpDialogCreator::createLayer(next.asValueMap(), levelInfo, trainingType)) {
            dialog->reachedLevel = level + 1;
            dialog->showPriority();
        }
        data.setTrainingLevel(trainingType, level + 1);
        setCharacterLevel();
        // Drawn a second time because experience is kept per level, and the first call above still
        // showed the old one.
        setExperienceBar();
        Ext::GoogleAnalytics::trackEvent("育成レベル", "育成場所_" + std::to_string(trainingType),
                                         "レベル_" + std::to_string(level + 1), 0);
        // level still holds the old value, so this is the step from 1 to 2 at place 1.
        if (level == 1 && !common::TutorialProgress::isComplete() && trainingType == 1)
            postTutorialNextShowAfterTouch();
    }

    if (!common::TutorialProgress::isComplete() &&
        data.getTutorialNo() == common::TutorialProgress::EarningStep) {
        std::optional<int> price = common::TutorialProgress::firstDatePrice();
        // Without a price the tutorial step is not posted; otherwise the money just added counts
        // towards it.
        if (price && data.getMoney() >= *price) postTutorialNextShowAfterTouch();
    }
}

void TrainingScene::showSpeechBubble(int level) {
    if (!imgCharacter) return;
    const engine::Size& size = imgCharacter->getContentSize();
    auto bubble = engine::Sprite::createWithSpriteFrameName(placeValue("customerSerifPath").asString());
    // The bubble stands on the top edge of the image by default. Place 4 lowers it by level: at a
    // height of 200, levels 2 and 4 give 136 and level 3 gives 164.
    float y = size.height;
    if (trainingType == 4 && (level == 2 || level == 4)) y = size.height * 0.68f;
    if (trainingType == 4 && level == 3) y = size.height * 0.82f;
    bubble->setPosition(size.width * 0.5f, y);
    bubble->setOpacity(0);
    bubble->setAnchorPoint(engine::Vec2(0.5f, 0));
    imgCharacter->addChild(bubble);
    // Invisible for 0.5 s, fading in for 0.2 s and shown for 1 s, then removed. Quick taps each
    // add their own bubble, and this last step is what clears them.
    bubble->runAction(engine::Sequence::make(engine::DelayTime::create(0.5f),
                                             engine::FadeTo::create(0.2f, 255),
                                             engine::DelayTime::create(1.0f), engine::RemoveSelf::create()));
}

// Starts from no fingers and no pending step, so nothing left from an earlier watch can hold back
// the tutorial.
void TrainingScene::watchTouches() {
    fingersDown_ = 0;
    tutorialStepPending_ = false;
    engine::Director::getInstance().getEventDispatcher().addListenerWithFixedPriority(touchWatcher_,
                                                                                      TouchWatcherPriority);
}

// With a finger down it posts nothing and only notes the step in tutorialStepPending_. That is a
// flag and not a count, so two requests during one touch are kept as one.
void TrainingScene::postTutorialNextShowAfterTouch() {
    if (fingersDown_ > 0) {
        tutorialStepPending_ = true;
        return;
    }
    engine::NotificationCenter::getInstance().postNotification("tutorial_next_show");
}
