// What the job screen does with used items, fever time, the money bonus and the ad prompts.
#include <cstdio>

#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Dialog/CoinDialog.h"
#include "Layer/FooterMenuLayer.h"
#include "Layer/TrainingFeverLayer.h"
#include "Scene/TrainingScene.h"
#include "Sprite/TrainingCustomer.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {
// Upper limit for the tutorial item: the loop that uses it stops sooner when addCustomer returns
// null.
constexpr int TutorialCustomers = 5;

// Seconds of double earnings each bonus item gives.
int moneyBonusSeconds(const std::string& key) {
    // Returns the length in seconds, and 0 for a key that is no money bonus. The caller relies on
    // that 0 to tell a bonus item from an unknown one.
    if (key == "training_item_2_bonus_5minute") return 300;
    if (key == "training_item_2_bonus_15minute") return 900;
    if (key == "training_item_2_bonus_30minute") return 1800;
    if (key == "training_item_2_bonus_60minute") return common::DataManager::LongestMoneyBonusSeconds;
    return 0;
}
}  // namespace

// Answers "training_item_use". The sender must be a node whose name is the item's key; anything
// else is turned away before an item is spent.
void TrainingScene::itemUseCallback(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    const std::string key = node->getName();
    auto& data = common::DataManager::getInstance();
    // The stock goes down first, so the badge refresh further down already reads the reduced
    // count.
    data.minusItemCount(key, 1);
    if (key == "training_tutorial_appearance") {
        for (int i = 0; i < TutorialCustomers; ++i)
            if (!addCustomer()) break;
    } else if (key == "training_item_immediately_appearance") {
        setItemCountBadge();
        // Fills the place up to capacity. The break on null matters: the count would not rise, and
        // the loop would never end.
        while (getCustomerCount() < CustomerCapacity)
            if (!addCustomer()) break;
    } else if (key == "training_item_fever") {
        // Without its layer nothing would ever end the fever and unlock the screen's buttons.
        auto fever = TrainingFeverLayerCreator::createLayer();
        if (fever && effectLayer) {
            // While this is set, both footer callbacks and onReplace return at once;
            // finishFeverTime clears it.
            feverActive = true;
            effectLayer->addChild(fever);
        }
    } else if (key == "training_item_100_money" || key == "training_item_500_money") {
        // The amount is 10,000 times the number in the key: 100 gives 1000000 and 500 gives
        // 5000000.
        data.addMoney(key == "training_item_100_money" ? 1000000 : 5000000);
        // Posted after addMoney, so that a listener reading the total finds the new one.
        engine::NotificationCenter::getInstance().postNotification("footer_set_money");
    } else if (int seconds = moneyBonusSeconds(key); seconds > 0) {
        startMoneyBonus(seconds);
    }
}

void TrainingScene::startFeverTime() {
    // finishFeverTime stops the callback by this same string, so the two must stay equal.
    schedule([this](float dt) { updateFeverTime(dt); }, "updateFeverTime", 0);
}

void TrainingScene::updateFeverTime(float) {
    // Adds at most one customer per call, and only below capacity, so a full place is topped up
    // one by one as customers leave.
    if (getCustomerCount() <= CustomerCapacity - 1) addCustomer();
}

void TrainingScene::finishFeverTime() {
    feverActive = false;
    unschedule("updateFeverTime");
}

void TrainingScene::startMoneyBonus(int seconds) {
    // A later bonus replaces the end time of an earlier one; the two never add up.
    common::DataManager::getInstance().setMoneyBonusItemEffectTime(seconds);
    // The countdown stops itself under this key. onEnterTransitionDidFinish uses the key too, to
    // resume a bonus that is still running when the screen opens.
    schedule([this](float dt) { updateMoneyBonus(dt); }, "updateMoneyBonus", 1.0f);
}

void TrainingScene::updateMoneyBonus(float) {
    auto& data = common::DataManager::getInstance();
    // Once the bonus has run out, the callback unschedules itself and hides both parts of the
    // display.
    if (!data.isMoneyBonusItemEffectTime()) {
        unschedule("updateMoneyBonus");
        if (labelMoneyBonusTime) labelMoneyBonusTime->setVisible(false);
        if (imgMoneyBonus) imgMoneyBonus->setVisible(false);
        return;
    }
    int remaining = data.getMoneyBonusItemEffectTime() - common::CommFunc::getNowTime();
    char text[64];
    // Minutes are not carried into hours: 125 seconds left reads 02 : 05, and 3600 reads 60 : 00.
    std::snprintf(text, sizeof text, "剩余\n%02d : %02d", remaining / 60, remaining % 60);
    if (labelMoneyBonusTime) {
        labelMoneyBonusTime->setString(text);
        labelMoneyBonusTime->setVisible(true);
    }
    if (imgMoneyBonus) imgMoneyBonus->setVisible(true);
}

void TrainingScene::videoAdCallback(engine::Ref*) {
    // Starts the place's music again after the ad. The track's name comes from the place record,
    // so nothing is played without one.
    if (placeKnown_) common::Sounds::playBgm(placeValue("bgm").asString(), common::Sounds::Repeat::Loop);
    scheduleOnce([this](float dt) { showVideoAdFinishDialog(dt); }, 0.1f, "showVideoAdFinishDialog");
}

void TrainingScene::showVideoAdFinishDialog(float) {
    if (auto dialog = CoinDialogCreator::createLayer(1, 1)) dialog->showPriority();
}

// Adds a visitor pictured after the ending character seen last. It needs the place record and
// customerLayer, so onEnter calls it after setUpLayers.
void TrainingScene::setHouseAdCharacter() {
    int chara = common::DataManager::getInstance().getLastViewEndingCharacterId();
    // An id below 1 names no character, and place 4 gets no visitor. The record test must precede
    // the placeValue calls below.
    if (chara < 1 || trainingType == 4 || !placeKnown_) return;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlases/houseAd.plist");
    // The references below lead into this map, so it has to live until the frame name has been
    // copied.
    engine::ValueMap houseAds =
        engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/HouseAd.plist");
    const engine::ValueMap& entry = engine::valueAt(houseAds, "1").asValueMap();
    const engine::ValueMap& byChara = engine::valueAt(entry, "imgTrainingCharaFilenames").asValueMap();
    const engine::Value& own = engine::valueAt(byChara, std::to_string(chara));
    // The character's own picture wins, looked up by id, such as "3"; without one the entry's
    // shared picture is used.
    std::string frame =
        own.isNull() ? engine::valueAt(entry, "imgTrainingCharaFilename").asString() : own.asString();
    if (frame.empty()) {
        engine::log("gameInfos/HouseAd.plist: 1 has no \"imgTrainingCharaFilename\"");
        return;
    }
    auto visitor =
        TrainingCustomer::create(placeValue("imgCustomerPath").asString(), placeValue("customerMaxY").asInt(),
                                 placeValue("customerMinY").asInt());
    if (!visitor) return;
    visitor->setTag(TagHouseAd);
    visitor->setEventHouseAd();
    visitor->setSpriteFrame(frame);
    // The visitor's picture may differ in size from an ordinary customer's: the button follows.
    const engine::Size& size = visitor->getContentSize();
    // The size is read after setSpriteFrame, so it is the new picture's. Half of it centres the
    // button: a 100 by 200 picture puts it at 50, 100.
    visitor->touchButton->setPreferredSize(size);
    visitor->touchButton->setPosition(size.width / 2, size.height / 2);
    customerLayer->addChild(visitor);
}
