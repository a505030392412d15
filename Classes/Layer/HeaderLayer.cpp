/*
 * Runs a header bar with title, story count, closeness gauge, help toggle and share button. The
 * gauge is built once in onEnter; setCloseness, called directly or after a
 * "closeness_add_header_anime" notification, sets it counting one percent per tick towards the
 * stored closeness. The help button keeps its open or shut state in its tag and tells the profile
 * page by notification. Sharing locks the share button from the press until
 * "screen_shot_image_finish" arrives. Observers and scheduled counts are dropped in onExit.
 */
#include "Layer/HeaderLayer.h"

#include <cstdlib>
#include <string>

#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Settings.h"
#include "Common/Sounds.h"
#include "Common/StoredFlags.h"
#include "Common/TutorialProgress.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Random.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {
constexpr const char* CommonAtlas = "atlases/common.plist";
constexpr const char* CountUpKey = "updateCloseness";
constexpr const char* CountDownKey = "updateClosenessMinus";
}  // namespace

const view::MemberTable<HeaderLayer>& HeaderLayer::members() {
    static const view::MemberTable<HeaderLayer> table = {
        view::member("imgHeaderBar", &HeaderLayer::imgHeaderBar),
        view::member("sceneTitleLabel", &HeaderLayer::sceneTitleLabel),
        view::member("statusFrame", &HeaderLayer::statusFrame),
        view::member("closenessFrame", &HeaderLayer::closenessFrame),
        view::member("storyCountTitleLabel", &HeaderLayer::storyCountTitleLabel),
        view::member("storyCountLabel", &HeaderLayer::storyCountLabel),
        view::member("btnCharaDetailHelp", &HeaderLayer::btnCharaDetailHelp),
        view::member("btnImgShare", &HeaderLayer::btnImgShare),
    };
    return table;
}

const view::ControlSelectorTable<HeaderLayer>& HeaderLayer::controlSelectors() {
    static const view::ControlSelectorTable<HeaderLayer> table = {
        view::selector("onCharaDetailHelp", &HeaderLayer::onCharaDetailHelp),
        view::selector("onImgShare", &HeaderLayer::onImgShare),
    };
    return table;
}

engine::RefPtr<HeaderLayer> HeaderLayerCreator::createUi() {
    return view::makeLayer<HeaderLayer, HeaderLayerLoader>("HeaderLayer", nullptr);
}

void HeaderLayer::onEnter() {
    LayoutView::onEnter();
    // Placed before the early return below, because onExit removes the observers and a second
    // entry needs them again.
    auto& center = engine::NotificationCenter::getInstance();
    center.addObserver(
        this, [this](engine::Ref* o) { closenessAddCallback(o); }, "closeness_add_header_anime");
    center.addObserver(
        this, [this](engine::Ref* o) { finishScreenShotCallback(o); }, "screen_shot_image_finish");
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(CommonAtlas);

    if (gauge) return;  // built once, even if the bar enters the stage again
    if (btnCharaDetailHelp) btnCharaDetailHelp->setVisible(false);
    // Without "closenessFrame" the gauge still counts (screens read it), it is just not shown.
    engine::Size frame = closenessFrame ? closenessFrame->getContentSize() : engine::Size();
    gauge = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("status_heartgauge.png"));
    gauge->setType(engine::ProgressTimer::Type::Bar);
    // With the midpoint at the bottom and a change rate of 0 across and 1 upwards, the bar keeps
    // its full width and fills from the bottom up.
    gauge->setMidpoint(engine::Vec2(0.5f, 0));
    gauge->setBarChangeRate(engine::Vec2(0, 1));
    gauge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    gauge->setPosition(frame.width / 2, frame.height / 2);
    gauge->setPercentage(1);
    percentageLabel =
        engine::Label::createWithBitmapFont("fonts/main.fnt", "0%", engine::TextHAlignment::Center);
    percentageLabel->setScale(0.32f);
    percentageLabel->setColor(engine::Color3B::black());
    percentageLabel->setPosition(frame.width / 2, frame.height * 0.58f);
    if (closenessFrame) {
        closenessFrame->addChild(gauge);
        closenessFrame->addChild(percentageLabel);
    }
}

void HeaderLayer::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    if (storyCountTitleLabel) {
        storyCountTitleLabel->setScale(0.26f);
        storyCountTitleLabel->setString("约会次数");
    }
    // This is a starting text that overwrites whatever setCloseness wrote, so an owner's call for
    // the real count has to come after this point.
    if (storyCountLabel) {
        storyCountLabel->setScale(0.26f);
        storyCountLabel->setString("0/5");
    }
    if (sceneTitleLabel) {
        sceneTitleLabel->setScale(0.6f);
        auto& settings = common::Settings::getInstance();
        sceneTitleLabel->setString(settings.getString("short_title", settings.getString("game_title")));
    }
    // Draws the eye to help that has not been opened since the tutorial ended; one pulse lasts 1.6
    // seconds.
    if (btnCharaDetailHelp && common::TutorialProgress::isComplete() &&
        !common::StoredFlags::isHelpCharaDetailFirstView()) {
        auto pulse = engine::Spawn::make(
            engine::Sequence::make(engine::ScaleTo::create(0.8f, 1.3f), engine::ScaleTo::create(0.8f, 1.0f)),
            engine::Sequence::make(engine::TintTo::create(0.8f, engine::Color3B(255, 255, 255)),
                                   engine::TintTo::create(0.8f, engine::Color3B(80, 80, 80))));
        btnCharaDetailHelp->runAction(engine::Repeat::forever(pulse));
    }
}

void HeaderLayer::onExit() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    unscheduleAllCallbacks();
    LayoutView::onExit();
}

void HeaderLayer::showGaugeValue(float value) {
    if (gauge) gauge->setPercentage(value);
    if (percentageLabel) percentageLabel->setString(std::to_string(static_cast<int>(value)) + "%");
}

// Starts from what the gauge shows now and ends at the member's stored closeness, which therefore
// has to be saved before the call. The caller picks the direction.
void HeaderLayer::setCloseness(int chara, Gauge motion) {
    auto& data = common::DataManager::getInstance();
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    // In a story the date being played counts; elsewhere only the dates finished in this set.
    bool inStory = running && running->getSceneName() == "StoryScene";
    // With a story number of 3 the label reads 3/5 in the story scene and 2/5 elsewhere.
    int count = data.getStoryNo(chara) - (inStory ? 0 : 1);
    if (storyCountLabel) storyCountLabel->setString(std::to_string(count) + "/5");

    // A count still running from an earlier call would fight the new one.
    unschedule(CountUpKey);
    unschedule(CountDownKey);
    displayed = gauge ? gauge->getPercentage() : 0;
    target = static_cast<float>(data.getCloseness(chara));
    if (motion == Gauge::CountUp) {
        // A gauge above the target climbs afresh from 0: shown 60 and target 40 counts from 0 to
        // 40. A target of 0 needs no schedule.
        if (displayed > target) displayed = 0;
        showGaugeValue(displayed);
        if (target > 0) schedule([this](float dt) { updateCloseness(dt); }, CountUpKey, 0.01f);
    } else {
        // A gauge below the target jumps to it: shown 30 and target 50 gives 50 at once, and the
        // first tick ends the schedule.
        if (displayed < target) displayed = target;
        showGaugeValue(displayed);
        if (target > 0) schedule([this](float dt) { updateClosenessMinus(dt); }, CountDownKey, 0.01f);
    }
}

// The gauge itself is the counter. From 12 to 15, three ticks show 13, 14 and 15 and the fourth
// unschedules. Without a gauge the target stands in, so the first tick stops.
void HeaderLayer::updateCloseness(float) {
    float value = gauge ? gauge->getPercentage() : target;
    if (value < target) {
        showGaugeValue(value + 1);
    } else {
        displayed = target;
        unschedule(CountUpKey);
    }
}

void HeaderLayer::updateClosenessMinus(float) {
    float value = gauge ? gauge->getPercentage() : target;
    if (value > target) {
        showGaugeValue(value - 1);
    } else {
        displayed = target;
        unschedule(CountDownKey);
    }
}

// The notification's object is a node used as a parcel: its tag is the change, its name the member
// number, its position where the hearts start. A null object fails the cast too.
void HeaderLayer::closenessAddCallback(engine::Ref* object) {
    auto* node = dynamic_cast<engine::Node*>(object);
    if (!node) {
        engine::log("HeaderLayer::closenessAddCallback: 通知にノードがありません");
        return;
    }
    int change = node->getTag();
    int chara = std::atoi(node->getName().c_str());
    engine::log("HeaderLayer::closenessAddCallback 親密度変化:%d", change);
    bool gain = change > 0;
    common::Sounds::playSE(gain ? "heart_success" : "heart_damage");

    // From 10 on, one heart stands for two points, rounded up: 10 gives 5 and 11 gives 6. Smaller
    // changes get one heart per point.
    int hearts = std::abs(change);
    if (hearts >= 10) hearts = (hearts + 1) / 2;
    engine::Size win = engine::Director::getInstance().getWinSize();
    engine::Vec2 gaugeEnd(70, win.height - 90);
    for (int i = 1; i <= hearts; ++i) {
        auto heart = engine::Sprite::createWithSpriteFrameName(gain ? "plus_heart.png" : "minus_heart.png");
        heart->setOpacity(0);
        heart->setPosition(node->getPosition());
        addChild(heart);
        float height = static_cast<float>(engine::Random::nextInt(0, 99) - 50);
        // The hearts leave a tenth of a second apart; the first waits 0.2 seconds and lands 0.9
        // later.
        heart->runAction(engine::Sequence::make(
            engine::DelayTime::create(i / 10.0f + 0.1f), engine::FadeIn(0.1f),
            engine::JumpTo::create(0.8f, gaugeEnd, height, 1), engine::RemoveSelf::create()));
    }
    // A change of 0 counts up: it leaves the gauge where it is.
    const Gauge motion = change >= 0 ? Gauge::CountUp : Gauge::CountDown;
    // The gauge starts shortly before the first heart lands. Member and motion are captured by
    // copy, because the notification's node may be gone by then.
    runAction(engine::Sequence::make(
        engine::DelayTime::create(0.8f),
        engine::CallFunc::create([this, chara, motion] { setCloseness(chara, motion); })));
}

// Uses the button unchecked, so callers test it for null first. A missing frame leaves the old
// picture, but the tag still changes.
void HeaderLayer::setHelpIcon(const char* frameName, int tag) {
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile(CommonAtlas);
    if (auto* frame = frames.getSpriteFrameByName(frameName))
        btnCharaDetailHelp->setBackgroundSpriteFrameForState(frame, engine::Control::State::Normal);
    btnCharaDetailHelp->setTag(tag);
}

// Resets the toggle to shut on showing and on hiding alike, so the page has to hide its help along
// with it.
void HeaderLayer::showCharaDetailHelp(bool shown) {
    if (!btnCharaDetailHelp) return;
    btnCharaDetailHelp->setVisible(shown);
    setHelpIcon("help_icon.png", -1);
    // Once the help has been opened the first-time pulse has done its work.
    if (common::StoredFlags::isHelpCharaDetailFirstView()) {
        btnCharaDetailHelp->stopAllActions();
        btnCharaDetailHelp->setScale(1.0f);
        btnCharaDetailHelp->setColor(engine::Color3B(255, 255, 255));
    }
}

void HeaderLayer::onCharaDetailHelp(engine::Ref*, engine::ControlEvent) {
    if (common::TutorialProgress::isComplete()) {
        // A press during the tutorial does not count as the first view, so the pulse can still
        // come later.
        common::StoredFlags::setHelpCharaDetailFirstView(true);
    }
    // The page flips its help on this. No result comes back; the header flips its own tag below,
    // so both must start shut.
    engine::NotificationCenter::getInstance().postNotification("character_detail_help_switch");
    if (!btnCharaDetailHelp) return;
    if (btnCharaDetailHelp->getTag() == 1) {
        // Help was open: back to the help icon, and the pulse is over.
        setHelpIcon("help_icon.png", -1);
        common::Sounds::playSE("cancel");
        btnCharaDetailHelp->stopAllActions();
        btnCharaDetailHelp->setScale(1.0f);
        btnCharaDetailHelp->setColor(engine::Color3B(255, 255, 255));
    } else {
        setHelpIcon("cancel_icon.png", 1);
        common::Sounds::playSE("button");
    }
}

void HeaderLayer::onImgShare(engine::Ref* sender, engine::ControlEvent) {
    if (sharing) return;
    common::Sounds::playSE("button");
    sharing = true;
    if (btnImgShare) btnImgShare->setColor(engine::Color3B(80, 80, 80));
    // Hidden before the capture so that the button is not in the picture; finishScreenShotCallback
    // shows the share button again.
    if (auto* pressed = dynamic_cast<engine::Node*>(sender)) pressed->setVisible(false);
    common::CommFunc::saveScreenShot(0);
}

void HeaderLayer::finishScreenShotCallback(engine::Ref*) {
    sharing = false;
    if (!btnImgShare) return;
    btnImgShare->setColor(engine::Color3B(255, 255, 255));
    btnImgShare->setVisible(true);
}
