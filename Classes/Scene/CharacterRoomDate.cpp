// The club room's dates: the profile and the date request behind the footer's right button,
// the price of a date, the start of the story, the reset of a member, and what the room shows
// when it is entered from a story (the clear bonus and the ending coins, or the review request).
#include <charconv>

#include "Common/DataManager.h"
#include "Common/ModalLayer.h"
#include "Common/StoredFlags.h"
#include "Common/TutorialProgress.h"
#include "Dialog/CoinDialog.h"
#include "Dialog/CommonDialog.h"
#include "Layer/CharacterDetailLayer.h"
#include "Layer/FooterMenuLayer.h"
#include "Layer/HeaderLayer.h"
#include "Scene/CharacterRoomScene.h"
#include "Scene/StoryScene.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"

namespace {
constexpr const char* CharacterTable = "gameInfos/Character.plist";
constexpr const char* TutorialDateKey = "tutorialDate";
constexpr int LastStory = 5;

// A price as a table writes it: an integer, or an integer in decimal text.
std::optional<int> priceOf(const engine::Value& value) {
    if (value.isNumber()) return value.asInt();
    if (value.getType() != engine::Value::Type::String) return std::nullopt;
    const std::string text = value.asString();
    int price = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), price);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return price;
}
}  // namespace

std::optional<int> CharacterRoomScene::datePrice(const engine::ValueMap& table, const engine::ValueMap& entry,
                                                 int storyNo, int playCount, int clearCount) {
    const std::string story = std::to_string(storyNo);
    const engine::Value& listed = engine::valueAt(engine::valueAt(entry, "needMoney").asValueMap(), story);
    std::optional<int> price;
    if (listed.getType() == engine::Value::Type::String && listed.asString() == "auto") {
        engine::log("CharacterRoomScene: 自動価格 ストーリー:%d", storyNo);
        engine::log("CharacterRoomScene: 自動価格 回数:%d", playCount);
        const engine::ValueMap& prices =
            engine::valueAt(engine::valueAt(table, "needMoney").asValueMap(), story).asValueMap();
        auto byCount = prices.find(std::to_string(playCount));
        price = priceOf(byCount != prices.end() ? byCount->second : engine::valueAt(prices, "over"));
        if (!price)
            engine::log("%s: needMoney/%s has no price for play count %d and no \"over\"", CharacterTable,
                        story.c_str(), playCount);
    } else {
        price = priceOf(listed);
        if (!price)
            engine::log("%s: member %d has no price at needMoney/%s", CharacterTable,
                        engine::valueAt(entry, "id").asInt(), story.c_str());
    }
    // A negative price would pay the player for the date.
    if (price && *price < 0) {
        engine::log("%s: needMoney/%s is negative (%d)", CharacterTable, story.c_str(), *price);
        return std::nullopt;
    }
    if (price && clearCount >= 1) *price /= 2;
    return price;
}

void CharacterRoomScene::footerButtonRightCallback(engine::Ref*) {
    if (selectedCharacter == 0) {
        engine::log("未选择角色");
        return;
    }
    if (isDetailOpen()) {
        askForDate();
        return;
    }
    if (!detailDialogNode) {
        engine::log("CharacterRoomScene: the layout has no \"detailDialogNode\" for the profile");
        return;
    }
    engine::log("CharacterRoomScene: プロフィールを開く キャラ:%d", selectedCharacter);
    auto detail = CharacterDetailLayerCreator::createLayer(selectedCharacter);
    if (!detail) return;
    detailDialogNode->addChild(detail);
    if (footerMenuLayer) {
        footerMenuLayer->setRightButtonString("约会", FooterMenuLayer::Motion::Bounce);
        footerMenuLayer->setLeftButtonString("返回", FooterMenuLayer::Motion::Still);
    }
}

void CharacterRoomScene::askForDate() {
    auto& data = common::DataManager::getInstance();
    int story = data.getStoryNo(selectedCharacter);
    if (story > LastStory) {
        if (auto cleared = CommonDialogCreator::createLayer("cantDateCleared")) cleared->showPriority();
        return;
    }
    const engine::ValueMap* entry = characterEntry(selectedCharacter);
    if (!entry) {
        engine::log("%s: no member %d to date", CharacterTable, selectedCharacter);
        return;
    }
    const engine::Value& id = engine::valueAt(*entry, "id");
    int clears = data.getClearCount(id.isNull() ? selectedCharacter : id.asInt());
    std::optional<int> price = datePrice(characterTable, *entry, story, data.getStoryCountLog(story), clears);
    // Without a price there is nothing the player could agree to.
    if (!price) return;
    engine::log("CharacterRoomScene: 約会の値段:%d", *price);
    auto request = CommonDialogCreator::createWantDate(*entry, *price, story, clears > 0);
    if (!request) return;
    request->showPriority();
    if (!common::TutorialProgress::isComplete()) watchTutorialDate(request);
}

// The request that ends the tutorial takes the money and opens the gift instead of posting
// "wantDate"; without this the player would have paid for a date that never starts.
void CharacterRoomScene::watchTutorialDate(engine::RefPtr<CommonDialog> request) {
    // A request closed with No and asked again within one frame still has its watch waiting; kept,
    // that watch would find its own request gone and stop the new one's too, and the date paid
    // for by the new Yes would never begin.
    unschedule(TutorialDateKey);
    schedule(
        [this, request](float) {
            if (request->getParent()) return;  // still asking
            if (!common::TutorialProgress::isComplete()) {  // closed without a date, or resumed one that
                                                            // starts anyway
                unschedule(TutorialDateKey);
                return;
            }
            if (ModalLayer::isAnyOpen()) return;  // the gift is still open
            unschedule(TutorialDateKey);
            engine::log("CharacterRoomScene: チュートリアルの約会を始めます");
            startStoryCallback(nullptr);
        },
        TutorialDateKey, 0);
}

void CharacterRoomScene::startStoryCallback(engine::Ref*) {
    if (selectedCharacter == 0) {
        engine::log("CharacterRoomScene: a date was confirmed with no member selected");
        return;
    }
    int story = common::DataManager::getInstance().getStoryNo(selectedCharacter);
    engine::Director::getInstance().replaceScene(StoryScene::createScene(selectedCharacter, story, 1));
}

void CharacterRoomScene::resetCharacterCallback(engine::Ref*) {
    engine::log("CharacterRoomScene::resetCharacterCallback キャラ:%d", selectedCharacter);
    if (selectedCharacter == 0) return;
    auto& data = common::DataManager::getInstance();
    data.setStoryNo(selectedCharacter, 1);
    data.setCloseness(selectedCharacter, 0);
    // A date left part-way would resume past answers whose closeness the reset has just taken.
    for (int story = 1; story <= common::DataManager::Dates; ++story) data.clearStoryPlace(selectedCharacter, story);
    if (headerLayer) headerLayer->setCloseness(selectedCharacter, HeaderLayer::Gauge::CountUp);
}

void CharacterRoomScene::reviewGrantCallback(engine::Ref*) {
    engine::log("CharacterRoomScene::reviewGrantCallback");
    runAction(engine::Sequence::make(engine::DelayTime::create(0.5f), engine::CallFunc::create([] {
                                         engine::NotificationCenter::getInstance().postNotification(
                                             "money_update");
                                         if (auto thanks = CommonDialogCreator::createLayer("review_thanks"))
                                             thanks->showPriority();
                                     })));
}

void CharacterRoomScene::showRewardsOrReview() {
    // The factory's flags last for one visit: a second entering must not grant the coins again.
    if (rewardsShown_) return;
    rewardsShown_ = true;
    auto& data = common::DataManager::getInstance();
    if (endingReferer > 0) {
        int firstClears = 0;
        for (int chara = 1; chara <= 5; ++chara)
            if (data.getClearCount(chara) == 1) ++firstClears;
        // One at a time, after the date's result card: the coins (credited at once), then the bonus.
        ModalLayer* before = ModalLayer::topShown();
        auto coins = CoinDialogCreator::createLayer(2, 5);
        if (coins) {
            coins->showPriorityAfter(before);
            before = coins.get();
        }
        if (firstClears == 1)
            if (auto bonus = CommonDialogCreator::createLayer("clearBonus")) bonus->showPriorityAfter(before);
        return;
    }
    if (!showReviewDialog) return;
    data.setDisplayedReviewDialog(true);
    if (common::StoredFlags::isReviewGrant()) return;
    if (auto review = CommonDialogCreator::createReview()) review->showPriorityAfter(ModalLayer::topShown());
}
