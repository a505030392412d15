/*
 * Runs the job screen of one place from entering to leaving. onEnter reads the place's table
 * record, fills the labels and the gauge, and builds the layers that customers and effects are
 * added to; onEnterTransitionDidFinish then starts the music, the bonus countdown and the tutorial
 * overlay. placeKnown_ is the switch they share: without a record, the steps that read it are
 * skipped and the screen can still be left. Level, experience and item counts are asked of
 * DataManager when needed, while trainingInfo and levelInfo hold the table's side. onExit takes
 * back the registrations and stores how many customers remain.
 */
#include "Scene/TrainingScene.h"

#include <algorithm>

#include "Ads/AdManager.h"
#include "Ads/Pellora.h"
#include "Common/BackButton.h"
#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/ItemTable.h"
#include "Common/JobUnlock.h"
#include "Common/Sounds.h"
#include "Common/StoredFlags.h"
#include "Common/TutorialProgress.h"
#include "Ext/GoogleAnalytics.h"
#include "Ext/SnsShare.h"
#include "Layer/FooterMenuLayer.h"
#include "Layer/ItemListLayer.h"
#include "Layer/TrainingIntersAdLayer.h"
#include "Layer/TutorialLayer.h"
#include "Scene/MenuScene.h"
#include "Sprite/ItemButton.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {
// The screen height that the table's y values are measured against; fromTop converts them.
constexpr float DesignHeight = 1136;
// Above the footer and the header, which setUpLayers places at 2.
constexpr int TutorialLayerZOrder = 3;
}  // namespace

const view::MemberTable<TrainingScene>& TrainingScene::members() {
    // Pairs layout names with the members they fill. The code tests these members before use, so a
    // layout that lacks one loses that part of the screen and nothing more.
    static const view::MemberTable<TrainingScene> table = {
        view::member("header", &TrainingScene::header),
        view::member("imgBg", &TrainingScene::imgBg),
        view::member("imgCharacter", &TrainingScene::imgCharacter),
        view::member("options", &TrainingScene::options),
        view::member("labelHeader", &TrainingScene::labelHeader),
        view::member("labelClassName", &TrainingScene::labelClassName),
        view::member("labelText1", &TrainingScene::labelText1),
        view::member("labelExperiencePoint", &TrainingScene::labelExperiencePoint),
        view::member("imgExperienceFrame", &TrainingScene::imgExperienceFrame),
        view::member("btnImgShare", &TrainingScene::btnImgShare),
        view::member("btnTweet", &TrainingScene::btnTweet),
        view::member("btnAppearItem", &TrainingScene::btnAppearItem),
        view::member("imgItemCount", &TrainingScene::imgItemCount),
        view::member("labelItemCount", &TrainingScene::labelItemCount),
        view::member("imgMoneyBonus", &TrainingScene::imgMoneyBonus),
        view::member("labelMoneyBonusTime", &TrainingScene::labelMoneyBonusTime),
        view::member("btnBack", &TrainingScene::btnBack),
        view::member("btnNext", &TrainingScene::btnNext),
        view::member("attractCustomers", &TrainingScene::attractCustomers),
        view::member("btnAttractCustomers", &TrainingScene::btnAttractCustomers),
        view::member("imgAttactCount", &TrainingScene::imgAttactCount),
        view::member("labelAttractCount", &TrainingScene::labelAttractCount),
    };
    return table;
}

const view::ControlSelectorTable<TrainingScene>& TrainingScene::controlSelectors() {
    // Pairs the layout's handler names with methods; a renamed method needs a change here, while
    // the string has to stay as the layout has it.
    static const view::ControlSelectorTable<TrainingScene> table = {
        view::selector("onImgShare", &TrainingScene::onImgShare),
        view::selector("onTweet", &TrainingScene::onTweet),
        view::selector("onAppearItem", &TrainingScene::onAppearItem),
        view::selector("onReplace", &TrainingScene::onReplace),
        view::selector("onAttractCustomers", &TrainingScene::onAttractCustomers),
    };
    return table;
}

engine::RefPtr<engine::Scene> TrainingScene::createScene(int trainingType) {
    // The place number has to be set before the scene is entered, because onEnter picks the table
    // record by it.
    return view::makeScene<TrainingScene, TrainingSceneLoader>(
        "TrainingScene", [trainingType](TrainingScene& s) { s.trainingType = trainingType; });
}

TrainingScene* TrainingScene::findFrom(engine::Node* node) {
    // The walk starts at the node itself, so the scene finds itself. A null node skips the loop
    // and goes straight to the running scene.
    for (engine::Node* n = node; n; n = n->getParent())
        if (auto* scene = dynamic_cast<TrainingScene*>(n)) return scene;
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    // front() must not be called on an empty list, and there may be no running scene at all.
    if (!running || running->getChildren().empty()) return nullptr;
    return dynamic_cast<TrainingScene*>(running->getChildren().front().get());
}

TrainingScene::TrainingScene() {
    // Counts the fingers on the screen, so that a pending tutorial step can wait for the last one
    // to lift. The listener is only made here; onEnter has it watched through watchTouches, and
    // onExit removes it.
    touchWatcher_ = engine::TouchListener::create();
    touchWatcher_->onTouchBegan = [this](engine::Touch*) {
        ++fingersDown_;
        // Returning true keeps the touch with this listener, so its end or cancel arrives below
        // and the count comes down again.
        return true;
    };
    auto lifted = [this](engine::Touch*) {
        // onExit sets the count to zero even with a finger still down, so a late lift must not
        // take it below zero.
        if (fingersDown_ > 0) --fingersDown_;
        // With two fingers down, the first lift leaves 1 and posts nothing; the second reaches 0
        // and posts.
        if (fingersDown_ == 0 && tutorialStepPending_) {
            // Cleared before posting, so that a listener can mark the next step as pending without
            // having it wiped here.
            tutorialStepPending_ = false;
            engine::NotificationCenter::getInstance().postNotification("tutorial_next_show");
        }
    };
    touchWatcher_->onTouchEnded = lifted;
    // A cancelled touch counts as a lift; otherwise the count would stay above zero and hold the
    // step back.
    touchWatcher_->onTouchCancelled = lifted;
    // The watcher only counts, so the touches must still reach the buttons and customers.
    touchWatcher_->setSwallowTouches(false);
}

TrainingScene::~TrainingScene() {
    // A fixed-priority listener is not tied to the node: it must not outlive it.
    engine::Director::getInstance().getEventDispatcher().removeListener(touchWatcher_);
}

float TrainingScene::fromTop(float storedY) {
    // Keeps the distance from the top edge. A stored y of 1000 lies 136 below 1136, so in a window
    // 1280 high it becomes 1144.
    return engine::Director::getInstance().getWinSize().height - (DesignHeight - storedY);
}

const engine::Value& TrainingScene::required(const engine::ValueMap& record, const char* key,
                                             const std::string& where) {
    const engine::Value& v = engine::valueAt(record, key);
    // insert reports true only the first time, so each pair of place and key is logged once per
    // scene, however often it is read. The null value is still returned to the caller.
    if (v.isNull() && reportedKeys_.insert(where + "/" + key).second)
        engine::log("%s: %s has no \"%s\"", TableFile, where.c_str(), key);
    return v;
}

const engine::Value& TrainingScene::placeValue(const char* key) {
    return required(trainingInfo, key, "place " + std::to_string(trainingType));
}

const engine::Value& TrainingScene::levelValue(const char* key) {
    // The level read here only names the record in the message. The value comes from levelInfo, so
    // setCharacterLevel must run after a level change and before this.
    int level = common::DataManager::getInstance().getTrainingLevel(trainingType);
    return required(levelInfo, key,
                    "place " + std::to_string(trainingType) + " levels/" + std::to_string(level));
}

std::vector<std::string> TrainingScene::placePictures(int trainingType) {
    // Static, so it reads the table itself and needs no scene. The shared pointer keeps the table
    // alive while the references below lead into it.
    std::shared_ptr<const engine::Value> table = engine::FileUtils::getInstance().readPropertyList(TableFile);
    if (!table || table->getType() != engine::Value::Type::Map) return {};
    const engine::Value& place = engine::valueAt(table->asValueMap(), std::to_string(trainingType));
    if (place.getType() != engine::Value::Type::Map) return {};
    std::vector<std::string> pictures;
    for (const char* key : {"plist", "imgBgPath"}) {
        const engine::Value& v = engine::valueAt(place.asValueMap(), key);
        // A key that is missing or not a string is passed over, so the result holds two, one or no
        // paths.
        if (v.getType() == engine::Value::Type::String) pictures.push_back(v.asString());
    }
    return pictures;
}

bool TrainingScene::readPlaceRecord() {
    // Entries are keyed by the place number as text, such as "2". An entry of another type counts
    // as missing.
    engine::ValueMap table = engine::FileUtils::getInstance().getValueMapFromFile(TableFile);
    const engine::Value& place = engine::valueAt(table, std::to_string(trainingType));
    if (place.getType() != engine::Value::Type::Map) {
        engine::log("%s: no place \"%d\"; the job screen stays empty", TableFile, trainingType);
        return false;
    }
    // Copied into the member, because the table read here is gone when the method returns.
    trainingInfo = place.asValueMap();
    return true;
}

// The order matters: the record comes first, then the labels and gauge that show it, then the
// layers, and last the customers, who need both the record and customerLayer.
void TrainingScene::onEnter() {
    LayoutView::onEnter();
    Ext::GoogleAnalytics::trackView("育成シーン");
    auto& center = engine::NotificationCenter::getInstance();
    // These observers are registered under this scene, and onExit drops them all by the same
    // pointer.
    center.addObserver(
        this, [this](engine::Ref* s) { footerButtonRightCallback(s); }, "footer_button_right");
    center.addObserver(
        this, [this](engine::Ref* s) { footerButtonLeftCallback(s); }, "footer_button_left");
    center.addObserver(
        this, [this](engine::Ref* s) { itemUseCallback(s); }, "training_item_use");
    center.addObserver(
        this, [this](engine::Ref* s) { videoAdCallback(s); }, "ad_movie_finish");
    center.addObserver(
        this, [this](engine::Ref*) { setItemCountBadge(); }, ItemButton::ItemCountChanged);
    watchTouches();

    // Everything below that calls placeValue depends on this answer.
    placeKnown_ = readPlaceRecord();
    if (placeKnown_) {
        // A save from before the record of granted level coins gets it now, while no tap is
        // under way (a tap fills the experience just before its level-up is rewarded).
        auto& data = common::DataManager::getInstance();
        data.setTrainingRewardedLevel(trainingType, data.getTrainingRewardedLevel(trainingType));
        // The atlas is loaded before the character and decoration pictures are asked for by frame
        // name.
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(placeValue("plist").asString());
        if (labelHeader) labelHeader->setString(placeValue("name").asString());
        if (imgExperienceFrame) {
            experienceGauge =
                engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("gauge.png"));
            experienceGauge->setType(engine::ProgressTimer::Type::Bar);
            // The midpoint at the left and a change rate along x alone make the bar grow from left
            // to right at full height.
            experienceGauge->setMidpoint(engine::Vec2(0, 0));
            experienceGauge->setBarChangeRate(engine::Vec2(1, 0));
            experienceGauge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            const engine::Size& frame = imgExperienceFrame->getContentSize();
            experienceGauge->setPosition(frame.width / 2, frame.height / 2);
            imgExperienceFrame->addChild(experienceGauge);
            experienceGauge->setPercentage(1);
        }
        if (imgBg) imgBg->setTexture(placeValue("imgBgPath").asString());
        // Must come before setExperienceBar, which reads "levelUpExp" from the levelInfo that this
        // call fills.
        setCharacterLevel();
        setExperienceBar();
        setUpLabelsAndDecoration();
    }
    // Runs even without a record, so that the footer is there and the player can go back to the
    // menu.
    setUpLayers();
    if (!placeKnown_) return;

    if (common::TutorialProgress::isComplete()) {
        restoreCustomers();
        setUpAttractBadge();
        // The prompt shares the layer with the customers but carries TagLeaving, which keeps it
        // out of getCustomerCount.
        if (common::CommFunc::execProbability(Ads::AdManager::getFrequency("inters_training_chara")))
            if (auto prompt = TrainingIntersAdLayerCreator::createLayer(trainingType))
                customerLayer->addChild(prompt, 0, TagLeaving);
        setHouseAdCharacter();
    } else {
        addTutorialCustomer();
        if (attractCustomers) attractCustomers->setVisible(false);
    }
}

void TrainingScene::setUpLabelsAndDecoration() {
    if (labelClassName) labelClassName->setScale(0.4f);
    if (labelText1) {
        labelText1->setScale(0.36f);
        labelText1->setColor(engine::Color3B::black());
        labelText1->setString("经验值");
    }
    if (labelExperiencePoint) {
        labelExperiencePoint->setScale(0.4f);
        labelExperiencePoint->setColor(engine::Color3B::black());
    }
    if (labelHeader) labelHeader->setScale(0.6f);
    // The decoration is optional, so it is looked up with find and its absence is not logged. Once
    // it is present, its path and position are required.
    auto option = trainingInfo.find("imgOption");
    if (option == trainingInfo.end()) return;
    const engine::ValueMap& decoration = option->second.asValueMap();
    std::string where = "place " + std::to_string(trainingType) + " imgOption";
    auto sprite =
        engine::Sprite::createWithSpriteFrameName(required(decoration, "imgOptionPath", where).asString());
    sprite->setPosition(required(decoration, "x", where).asFloat(),
                        fromTop(required(decoration, "y", where).asFloat()));
    if (options) options->addChild(sprite);
}

void TrainingScene::setUpLayers() {
    // Drawing order from back to front: effects at 0, customers at 1, then footer and header at 2.
    // The header comes from the layout, so it is only raised to its place.
    effectLayer = engine::Node::create();
    effectLayer->setPosition(0, 0);
    addChild(effectLayer, 0);
    customerLayer = engine::Node::create();
    customerLayer->setPosition(0, 0);
    addChild(customerLayer, 1);
    footerMenu = FooterMenuLayerCreator::createUi();
    if (footerMenu) addChild(footerMenu, 2);
    if (header) header->setLocalZOrder(2);
}

void TrainingScene::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    if (auto* running = engine::Director::getInstance().getRunningScene())
        running->setSceneName("TrainingScene");
    // Read once and used for the whole method: the full-screen ad and the button pulse belong to a
    // finished tutorial, the overlay and hidden place buttons to a running one.
    bool tutorialEnd = common::TutorialProgress::isComplete();
    if (tutorialEnd && Pellora::getReleaseStatus() != 1)
        scheduleOnce([](float) { Ads::AdManager::showAllScreenImage("inters_training_replace"); }, 0.25f,
                     "showReplaceInterstitial");
    if (footerMenu) {
        footerMenu->setRightButtonString("商店", FooterMenuLayer::Motion::Still);
        footerMenu->setLeftButtonString("菜单", FooterMenuLayer::Motion::Still);
    }
    if (btnImgShare) btnImgShare->setVisible(false);
    setItemCountBadge();
    // The bonus display starts hidden, and updateMoneyBonus shows it once it has a time to write.
    if (labelMoneyBonusTime) labelMoneyBonusTime->setVisible(false);
    if (imgMoneyBonus) imgMoneyBonus->setVisible(false);
    // A bonus can outlast the visit in which it was started, and onExit stops the countdown, so it
    // is taken up again here.
    if (common::DataManager::getInstance().isMoneyBonusItemEffectTime())
        schedule([this](float dt) { updateMoneyBonus(dt); }, "updateMoneyBonus", 1.0f);
    if (placeKnown_) common::Sounds::playBgm(placeValue("bgm").asString(), common::Sounds::Repeat::Loop);
    // Draws the eye to the item button until onAppearItem sets the flag.
    if (tutorialEnd && !common::StoredFlags::isItemListFirstView()) pulseItemButton();
    if (!tutorialEnd) {
        if (btnNext) btnNext->setVisible(false);
        if (btnBack) btnBack->setVisible(false);
        if (common::TutorialProgress::isStepOn(common::TutorialProgress::Screen::Job))
            if (auto overlay = TutorialLayerCreator::createUi()) addChild(overlay, TutorialLayerZOrder);
    }
}

void TrainingScene::onExit() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    unscheduleAllCallbacks();
    engine::Director::getInstance().getEventDispatcher().removeListener(touchWatcher_);
    // The lifts of fingers still down will not be heard once the listener is gone, so count and
    // pending step start afresh on the next entry.
    fingersDown_ = 0;
    tutorialStepPending_ = false;
    // The count is taken while the customers are still in the layer; restoreCustomers is called on
    // the next entry. A place without a record leaves the stored number alone.
    if (placeKnown_)
        common::DataManager::getInstance().setCustomerRemainingCount(trainingType, getCustomerCount());
    LayoutView::onExit();
}

// Loads the record of the current level into levelInfo and shows its picture and name. Call it
// again after a level change, followed by setExperienceBar.
void TrainingScene::setCharacterLevel() {
    if (!placeKnown_) return;
    int level = common::DataManager::getInstance().getTrainingLevel(trainingType);
    const engine::Value& levels = placeValue("levels");
    const engine::Value& record = engine::valueAt(levels.asValueMap(), std::to_string(level));
    // A missing level is logged once per scene, since the same set that required uses remembers
    // it.
    if (record.getType() != engine::Value::Type::Map &&
        reportedKeys_.insert("levels/" + std::to_string(level)).second)
        engine::log("%s: place %d has no level \"%d\"", TableFile, trainingType, level);
    // Stored before the sprite test, so the experience bar has its data even if the layout has no
    // character.
    levelInfo = record.asValueMap();
    if (!imgCharacter) return;
    imgCharacter->setPosition(placeValue("charaPosX").asFloat(), fromTop(placeValue("charaPosY").asFloat()));
    imgCharacter->setSpriteFrame(levelValue("imgPath").asString());
    if (labelClassName) labelClassName->setString(levelValue("name").asString());
}

void TrainingScene::setExperienceBar() {
    if (!placeKnown_) return;
    auto& data = common::DataManager::getInstance();
    int level = data.getTrainingLevel(trainingType);
    int exp = data.getTrainingExperience(trainingType, level);
    // A need below 1 marks the top level: the label reads -MAX- and the bar is full.
    int need = levelValue("levelUpExp").asInt();
    if (labelExperiencePoint)
        labelExperiencePoint->setString(need < 1 ? "-MAX-"
                                                 : std::to_string(exp) + " / " + std::to_string(need));
    // Testing need first also avoids a division by zero, and the cast avoids an integer one. 30 of
    // 120 gives 25, while 150 of 120 would give 125 and is held at 100.
    float percent = need < 1 ? 100.0f : std::clamp(static_cast<float>(exp) / need * 100.0f, 0.0f, 100.0f);
    if (experienceGauge) experienceGauge->setPercentage(percent);
}

void TrainingScene::setItemCountBadge() {
    engine::ValueVector items =
        common::ItemTable::entries();
    // The badge shows the stock of the table's first item, so the order of the table decides which
    // one. front() is reached only when the list has entries.
    std::string key = items.empty() ? "" : engine::valueAt(items.front().asValueMap(), "key").asString();
    if (key.empty()) engine::log("gameInfos/Item.plist: the first item has no \"key\"");
    if (labelItemCount) {
        labelItemCount->setScale(0.46f);
        labelItemCount->setString(std::to_string(common::DataManager::getInstance().getItemCount(key)));
    }
    if (imgItemCount) imgItemCount->setVisible(false);
}

// Leaves for the menu, unless a fever is on or the tutorial still needs the player here.
void TrainingScene::footerButtonLeftCallback(engine::Ref*) {
    if (feverActive) return;
    if (!common::TutorialProgress::isComplete()) {
        using common::TutorialProgress;
        int step = TutorialProgress::step();
        // At these two steps the tutorial moves on and the method continues to the scene change;
        // at any other step of the job screen it returns without leaving.
        if (step == TutorialProgress::FirstJobDoneStep || step == TutorialProgress::SecondJobDoneStep)
            engine::NotificationCenter::getInstance().postNotification("tutorial_next");
        else if (TutorialProgress::isStepOn(TutorialProgress::Screen::Job))
            return;  // the job's own steps keep the player here
        // At a step of another screen (back at work for the first date) the way out is open.
    }
    auto& frames = engine::SpriteFrameCache::getInstance();
    // The place's atlas and the room atlas are dropped only on this way out; onReplace leaves them
    // loaded. The atlas name comes from the record, hence the test.
    if (placeKnown_) frames.removeSpriteFramesFromFile(placeValue("plist").asString());
    frames.removeSpriteFramesFromFile(RoomAtlas);
    engine::Director::getInstance().replaceScene(MenuScene::createScene());
}

void TrainingScene::footerButtonRightCallback(engine::Ref*) {
    if (feverActive) return;
    if (auto shop = ItemListLayerCreator::createLayer(ItemButton::KindShop, ItemListLayerCreator::NoCharacter,
                                                      ItemListLayerCreator::NoReturn))
        shop->showPriority();
}

void TrainingScene::onAppearItem(engine::Ref*, engine::ControlEvent) {
    common::Sounds::playSE("button");
    if (btnAppearItem) {
        // The pulse repeats forever and may be caught at any point, so the scale and colour it was
        // changing are put back by hand.
        btnAppearItem->stopAllActions();
        btnAppearItem->setScale(1.0f);
        btnAppearItem->setColor(engine::Color3B::white());
    }
    // Opening the list during the tutorial does not count as the first view, so the button still
    // pulses afterwards.
    if (common::TutorialProgress::isComplete()) {
        common::StoredFlags::setItemListFirstView(true);
    }
    if (auto held = ItemListLayerCreator::createLayer(ItemButton::KindHeld, ItemListLayerCreator::NoCharacter,
                                                      ItemListLayerCreator::NoReturn))
        held->showPriority();
}

void TrainingScene::pulseItemButton() {
    if (!btnAppearItem) return;
    auto scale =
        engine::Sequence::make(engine::ScaleTo::create(0.8f, 1.25f), engine::ScaleTo::create(0.8f, 1.0f));
    auto tint = engine::Sequence::make(engine::TintTo::create(0.8f, engine::Color3B(255, 255, 255)),
                                       engine::TintTo::create(0.8f, engine::Color3B(80, 80, 80)));
    // Both sequences last 1.6 seconds, so size and tint stay in step through each repeat.
    btnAppearItem->runAction(engine::Repeat::forever(engine::Spawn::make(scale, tint)));
}

void TrainingScene::onTweet(engine::Ref*, engine::ControlEvent) {
    common::Sounds::playSE("button");
    std::string text = common::CommFunc::getShareText(common::CommFunc::getShareTemplate());
    Ext::SnsShare::showTweetDialog(text, "twitter_image.jpg");
}

void TrainingScene::onImgShare(engine::Ref*, engine::ControlEvent) {}

bool TrainingScene::isPlaceOpen(int place) {
    return common::JobUnlock::isPlaceOpen(place);
}

int TrainingScene::getReplaceDestination(int current, Direction direction) {
    // Brings the start into 1 to 4, the range that the step below keeps to.
    int place = std::clamp(current, 1, 4);
    // Places 1 and 2 are always open, so the walk ends within three steps.
    for (int step = 0; step < 4; ++step) {
        // Both ways wrap around: forward, 4 gives 1; backward, 1 gives 4 and 3 gives 2. Going
        // forward from 2 with 3 and 4 closed tries 3, then 4, and returns 1.
        place = direction == Direction::Forward ? place % 4 + 1 : (place + 2) % 4 + 1;
        if (isPlaceOpen(place)) return place;
    }
    return current;
}

void TrainingScene::onReplace(engine::Ref* sender, engine::ControlEvent) {
    if (!replaceEnabled || feverActive) return;
    common::Sounds::playSE("button");
    // Switched off before the scene change, so a second tap during the transition cannot start
    // another. The new scene has its own flag, which begins as true.
    replaceEnabled = false;
    auto* button = dynamic_cast<engine::Node*>(sender);
    // Any sender without the forward tag, or one that is no node, goes backward.
    const Direction direction =
        button && button->getTag() == ForwardButtonTag ? Direction::Forward : Direction::Backward;
    engine::Director::getInstance().replaceScene(createScene(getReplaceDestination(trainingType, direction)));
}

bool TrainingScene::onBackKey() {
    // The back key is tied to the footer's left button; if the footer could not be made, null is
    // passed instead. The key is reported as handled in both cases.
    common::BackButton::press(footerMenu ? footerMenu->buttonLeft.get() : nullptr);
    return true;
}
