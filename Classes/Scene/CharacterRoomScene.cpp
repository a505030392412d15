// The club room's set-up, its stage life, the members' selection and the room buttons. The
// dates, the reset and the rewards after a story are in CharacterRoomDate.cpp.
#include "Scene/CharacterRoomScene.h"

#include "Common/BackButton.h"
#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Common/TalkBadge.h"
#include "Common/TutorialProgress.h"
#include "Ext/GoogleAnalytics.h"
#include "Ext/SnsShare.h"
#include "Layer/FooterMenuLayer.h"
#include "Layer/HeaderLayer.h"
#include "Layer/TutorialLayer.h"
#include "Scene/MenuScene.h"
#include "Scene/TalkListScene.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {
constexpr const char* CharacterTable = "gameInfos/Character.plist";
// Looked up among the children of a member's node, where the plate, highlight and button have the
// tags 1, 2 and 10.
constexpr int NamePlateTag = 1;
// Equal to NamePlateTag without a clash, because this one is looked up among the plate's own
// children, one level further down.
constexpr int NameLabelTag = 1;
constexpr int HighlightTag = 2;
constexpr int ButtonTag = 10;
// Has to stay above the home z-orders set in onEnter, which run from 1 to 5, so that the chosen
// member stands in front of the others.
constexpr int SelectedZOrder = 100;
}  // namespace

// The strings are the names used in the layout, so a name changed on one side only leaves its
// field unbound. The table is a function-local static, built on the first call and shared by later
// ones.
const view::MemberTable<CharacterRoomScene>& CharacterRoomScene::members() {
    static const view::MemberTable<CharacterRoomScene> table = {
        view::member("imgBg", &CharacterRoomScene::imgBg),
        view::member("characters", &CharacterRoomScene::characters),
        view::member("detailDialogNode", &CharacterRoomScene::detailDialogNode),
        view::member("labelTalkBadge", &CharacterRoomScene::labelTalkBadge),
        view::member("imgTalkBadge", &CharacterRoomScene::imgTalkBadge),
    };
    return table;
}

const view::ControlSelectorTable<CharacterRoomScene>& CharacterRoomScene::controlSelectors() {
    static const view::ControlSelectorTable<CharacterRoomScene> table = {
        view::selector("onCharacter", &CharacterRoomScene::onCharacter),
        view::selector("onMenu", &CharacterRoomScene::onMenu),
    };
    return table;
}

// The three public factories differ only in these two values; a referer of 0 stands for no ending.
// The lambda captures both by reference, so it may run only during this call and must not be
// stored.
engine::RefPtr<engine::Scene> CharacterRoomScene::makeScene(int referer, bool review) {
    return view::makeScene<CharacterRoomScene, CharacterRoomSceneLoader>("CharacterRoomScene",
                                                                         [&](CharacterRoomScene& room) {
                                                                             room.endingReferer = referer;
                                                                             room.showReviewDialog = review;
                                                                         });
}

engine::RefPtr<engine::Scene> CharacterRoomScene::createScene() {
    return makeScene(0, false);
}

engine::RefPtr<engine::Scene> CharacterRoomScene::createSceneRefererEnding(int chara) {
    return makeScene(chara, false);
}

engine::RefPtr<engine::Scene> CharacterRoomScene::createSceneShowReviewDialog() {
    return makeScene(0, true);
}

// The profile counts as open while the node has a child; the node itself stays in place. Closing
// it therefore means removing the children, as footerButtonLeftCallback does.
bool CharacterRoomScene::isDetailOpen() const {
    return detailDialogNode && detailDialogNode->getChildrenCount() > 0;
}

engine::Node* CharacterRoomScene::characterNode(int chara) const {
    return characters ? characters->getChildByTag(chara) : nullptr;
}

// The table is keyed by the member number as text, so member 3 is found under "3". A missing key
// and an entry that is not a map both give nullptr. The pointer leads into characterTable, which
// onEnter loads again, so look it up afresh instead of keeping it.
const engine::ValueMap* CharacterRoomScene::characterEntry(int chara) const {
    auto it = characterTable.find(std::to_string(chara));
    if (it == characterTable.end() || it->second.getType() != engine::Value::Type::Map) return nullptr;
    return &it->second.asValueMap();
}

bool CharacterRoomScene::isHiddenCharacterUnlocked() {
    auto& data = common::DataManager::getInstance();
    // One member without a fifth date is enough to refuse: with counts of 2, 1, 0 and 3 the loop
    // stops at member 3 and returns false.
    for (int chara = 1; chara <= 4; ++chara)
        if (data.getCharaStoryCountLog(chara, 5) < 1) return false;
    return true;
}

// --- stage life ----------------------------------------------------------------------------

void CharacterRoomScene::onEnter() {
    LayoutView::onEnter();
    Ext::GoogleAnalytics::trackView("キャラクタールームシーン");
    if (auto* running = engine::Director::getInstance().getRunningScene())
        running->setSceneName("CharacterRoomScene");
    // Member number to z-order: member 4 stands in front with 5 and member 1 at the back with 1.
    // It must be filled before resetSelected runs further down, since that reads it.
    homeZOrders = {{1, 1}, {2, 4}, {3, 3}, {4, 5}, {5, 2}};
    // The observers are added before the entered_ check because onExit removes them all: a room
    // that comes back on stage needs them again, although its bars and members are already set up.
    auto& center = engine::NotificationCenter::getInstance();
    center.addObserver(
        this, [this](engine::Ref* o) { footerButtonRightCallback(o); }, "footer_button_right");
    center.addObserver(
        this, [this](engine::Ref* o) { footerButtonLeftCallback(o); }, "footer_button_left");
    center.addObserver(
        this, [this](engine::Ref* o) { startStoryCallback(o); }, "wantDate");
    center.addObserver(
        this, [this](engine::Ref* o) { resetCharacterCallback(o); }, "resetCharacter");
    center.addObserver(
        this, [this](engine::Ref* o) { reviewGrantCallback(o); }, "review_grant");
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
        "atlases/CharacterRoom/character_room.plist");
    characterTable = engine::FileUtils::getInstance().getValueMapFromFile(CharacterTable);
    // With an empty table the room still opens: setUpCharacters then logs and skips each member.
    if (characterTable.empty()) engine::log("%s: no members to show", CharacterTable);

    // Entering again (the room moved under another parent) must not add a second pair of bars.
    if (entered_) return;
    entered_ = true;
    // Comes before resetSelected, which puts the plates back at the positions recorded here. Those
    // must be the layout's own, taken before a plate has ever jumped.
    setUpCharacters();
    setUpBadge();
    resetSelected();
    headerLayer = HeaderLayerCreator::createUi();
    if (headerLayer) {
        if (headerLayer->btnImgShare) headerLayer->btnImgShare->setVisible(false);
        // Closeness and dates belong to a member: none are shown before one is chosen.
        if (headerLayer->statusFrame) headerLayer->statusFrame->setVisible(false);
        addChild(headerLayer);
    }
    footerMenuLayer = FooterMenuLayerCreator::createUi();
    if (footerMenuLayer) addChild(footerMenuLayer);
}

void CharacterRoomScene::setUpCharacters() {
    if (!characters) {
        engine::log("CharacterRoomScene: the layout has no \"characters\"");
        return;
    }
    // The tag of each child is the member's number, and it is the key to the table, to homeZOrders
    // and to platePositions_.
    for (const auto& child : characters->getChildren()) {
        engine::Node* node = child.get();
        const engine::ValueMap* entry = characterEntry(node->getTag());
        // A member without an entry keeps the layout's plate text, and no position is recorded for
        // his plate; resetSelected copes with that by leaving the plate where it is.
        if (!entry) {
            engine::log("%s: no member %d for the room", CharacterTable, node->getTag());
            continue;
        }
        engine::Node* plate = node->getChildByTag(NamePlateTag);
        if (auto* label = plate ? plate->getChildByTag<engine::Label>(NameLabelTag) : nullptr) {
            label->setString(engine::valueAt(*entry, "name").asString());
            label->setScale(0.42f);
            label->setColor(engine::Color3B::black());
        }
        if (plate) {
            // The name label is a child of the plate, so without cascading it would not follow the
            // fade that selectCharacter runs on the plate.
            plate->setCascadeOpacityEnabled(true);
            platePositions_[node->getTag()] = plate->getPosition();
        }
        // All three conditions are needed: member 5 stays visible if his entry has no
        // "enableCheckKey", and the other members are not hidden even if theirs has one.
        if (entry->count("enableCheckKey") && node->getTag() == 5 && !isHiddenCharacterUnlocked())
            node->setVisible(false);
    }
}

void CharacterRoomScene::setUpBadge() {
    common::showTalkBadge(imgTalkBadge, labelTalkBadge);
}

void CharacterRoomScene::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    // The right button is hidden before the tutorial branch below, because selectCharacter may
    // show it again there. In the other order a member picked again would be left without his
    // confirm button.
    if (footerMenuLayer) {
        footerMenuLayer->setRightButtonString("确定", FooterMenuLayer::Motion::Still);
        footerMenuLayer->setLeftButtonString("菜单", FooterMenuLayer::Motion::Still);
        // Shown once a member is selected.
        if (footerMenuLayer->buttonRight) footerMenuLayer->buttonRight->setVisible(false);
    }
    common::Sounds::playBgm("menu", common::Sounds::Repeat::Loop);
    if (!common::TutorialProgress::isComplete()) {
        if (common::TutorialProgress::isStepOn(common::TutorialProgress::Screen::Room))
            if (auto overlay = TutorialLayerCreator::createUi()) addChild(overlay);
        // Runs for as long as the tutorial is unfinished, even when no step is on for this screen,
        // so the overlay is not what decides the lock.
        lockCharactersForTutorial();
        // A game closed once the member was picked finds him picked again, as the step's
        // message and arrow (the footer's right button) take him to be.
        if (common::TutorialProgress::step() >= common::TutorialProgress::MemberPickedStep)
            if (engine::Node* first = characterNode(1)) selectCharacter(first);
    }
    showRewardsOrReview();
}

// Member 1 is the one the tutorial works with. For the others only the button inside the node is
// disabled; the member himself stays visible.
void CharacterRoomScene::lockCharactersForTutorial() {
    if (!characters) return;
    engine::log("CharacterRoomScene: チュートリアル中はキャラ1以外を選べません");
    for (const auto& child : characters->getChildren()) {
        if (child->getTag() == 1) continue;
        if (auto* button = child->getChildByTag<engine::ControlButton>(ButtonTag)) button->setEnabled(false);
    }
}

// The observers hold a bare pointer to this room, so they must be gone before it is destroyed.
// Removing them here also keeps a second onEnter from registering them twice.
void CharacterRoomScene::onExit() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    unscheduleAllCallbacks();
    LayoutView::onExit();
}

// --- selection -----------------------------------------------------------------------------

void CharacterRoomScene::onCharacter(engine::Ref* sender, engine::ControlEvent event) {
    engine::log("CharacterRoomScene::onCharacter event:%u", static_cast<unsigned>(event));
    // Checked before the tutorial notice is posted, so a press made while the profile is open
    // neither changes the selection nor moves the tutorial on.
    if (isDetailOpen()) return;
    // A layout may register the button for several events; one press is one tutorial step.
    if (event != engine::ControlEvent::TouchUpInside) return;
    if (!common::TutorialProgress::isComplete())
        engine::NotificationCenter::getInstance().postNotification("tutorial_next_show");

    // The sender is the button inside a member's node. Its own tag is 10 for every member, so the
    // number has to come from the parent. A null sender, or one that is not a node, ends here
    // without a selection.
    auto* button = dynamic_cast<engine::Node*>(sender);
    engine::Node* node = button ? button->getParent() : nullptr;
    if (!node) return;
    common::Sounds::playSE("cara_select");
    selectCharacter(node);
}

// Used by a player's press and by the tutorial when it restores a pick; the node must not be null.
// The reset comes first because it sets selectedCharacter to 0 and stops a jump still running, so
// choosing the same member twice starts his plate cleanly again.
void CharacterRoomScene::selectCharacter(engine::Node* node) {
    resetSelected();
    selectedCharacter = node->getTag();
    node->setLocalZOrder(SelectedZOrder);
    if (engine::Node* highlight = node->getChildByTag(HighlightTag)) highlight->setVisible(true);
    if (headerLayer) {
        // The frame was hidden in onEnter and appears with the first selection.
        if (headerLayer->statusFrame) headerLayer->statusFrame->setVisible(true);
        headerLayer->setCloseness(selectedCharacter, HeaderLayer::Gauge::CountUp);
    }
    if (engine::Node* plate = node->getChildByTag(NamePlateTag)) {
        // Made transparent before it becomes visible, so the plate does not flash at full
        // strength. It then fades to 255 in 0.2 s while making one hop, 20 high, in 0.3 s. The hop
        // has no offset, so a plate left to finish lands where it started.
        plate->setOpacity(0);
        plate->setVisible(true);
        plate->runAction(engine::Spawn::make(engine::FadeTo::create(0.2f, 255),
                                             engine::JumpBy::create(0.3f, engine::Vec2(0, 0), 20, 1)));
    }
    if (footerMenuLayer) {
        if (footerMenuLayer->buttonRight) footerMenuLayer->buttonRight->setVisible(true);
        footerMenuLayer->setRightButtonString("确定", FooterMenuLayer::Motion::Still);
    }
}

// Works on the members' nodes and the stored number only. The header's status frame and the
// footer's right button stay as they are, which suits selectCharacter, as it shows both right
// afterwards.
void CharacterRoomScene::resetSelected() {
    engine::log("CharacterRoomScene::resetSelected");
    if (characters) {
        for (const auto& child : characters->getChildren()) {
            auto home = homeZOrders.find(child->getTag());
            if (home != homeZOrders.end()) child->setLocalZOrder(home->second);
            if (engine::Node* highlight = child->getChildByTag(HighlightTag)) highlight->setVisible(false);
            if (engine::Node* plate = child->getChildByTag(NamePlateTag)) {
                // A plate still jumping from the last selection goes back to its place.
                plate->stopAllActions();
                // Done after the actions are stopped, since a jump still running would move the
                // plate again on its next step.
                auto place = platePositions_.find(child->getTag());
                if (place != platePositions_.end()) plate->setPosition(place->second);
                plate->setVisible(false);
            }
        }
    }
    selectedCharacter = 0;
}

// --- footer and room buttons ---------------------------------------------------------------

void CharacterRoomScene::footerButtonLeftCallback(engine::Ref*) {
    if (!isDetailOpen()) {
        // During the tutorial the room is left only when the first date cannot be paid: the
        // player must be able to go back to work for it.
        if (!common::TutorialProgress::isComplete() && common::TutorialProgress::canPayFirstDate()) return;
        engine::Director::getInstance().replaceScene(MenuScene::createScene());
        return;
    }
    engine::log("CharacterRoomScene: プロフィールを閉じる");
    if (footerMenuLayer) {
        footerMenuLayer->setLeftButtonString("菜单", FooterMenuLayer::Motion::Still);
        footerMenuLayer->setRightButtonString("确定", FooterMenuLayer::Motion::Still);
    }
    // isDetailOpen has already shown that the node is not null. Once the children are gone it
    // returns false, so the next press of the same button leaves the room.
    detailDialogNode->removeAllChildren();
}

// The room's buttons are told apart by tag: 3 opens the share dialog and 4 the talk list. Another
// tag, or the 0 used when the sender is not a node, only plays the sound. During the tutorial even
// that is skipped.
void CharacterRoomScene::onMenu(engine::Ref* sender, engine::ControlEvent) {
    if (!common::TutorialProgress::isComplete()) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    int tag = button ? button->getTag() : 0;
    engine::log("CharacterRoomScene::onMenu tag:%d", tag);
    common::Sounds::playSE("button");
    if (tag == 3) {
        Ext::SnsShare::showTweetDialog(common::CommFunc::getShareText(common::CommFunc::getShareTemplate()),
                                       "twitter_image.jpg");
    } else if (tag == 4) {
        engine::Director::getInstance().replaceScene(TalkListScene::createScene(1));
    }
}

// Goes through the left button instead of calling its callback, so the key and a finger share one
// path. The result of the press is not used: the key counts as handled either way.
bool CharacterRoomScene::onBackKey() {
    common::BackButton::press(footerMenuLayer ? footerMenuLayer->buttonLeft.get() : nullptr);
    return true;
}
