/*
 * Builds and runs a profile page from one member's plist entry. The creator fills charaId and
 * characterInfo before the page enters the stage; the first onEnter then loads the sprite frames
 * and builds texts, gallery and ending buttons from that entry and the stored story progress.
 * Gallery pictures, their dots and pictureIndex share one numbering that starts at 1. The help is
 * switched by a notification from the header's button, so page and header each keep their own open
 * state and have to start shut together.
 */
#include "Layer/CharacterDetailLayer.h"

#include "Ads/AdManager.h"
#include "Common/BackButton.h"
#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Common/TutorialProgress.h"
#include "Dialog/CommonDialog.h"
#include "Dialog/StillDialog.h"
#include "Layer/HeaderLayer.h"
#include "Layer/ItemListLayer.h"
#include "Sprite/ItemButton.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {
constexpr const char* CharacterTable = "gameInfos/Character.plist";
constexpr uint8_t DimmedDot = 110;
constexpr float DotSpacing = 25;
constexpr float EndingSpacing = 60;
}  // namespace

const view::MemberTable<CharacterDetailLayer>& CharacterDetailLayer::members() {
    static const view::MemberTable<CharacterDetailLayer> table = {
        view::member("buttonCharaChange", &CharacterDetailLayer::buttonCharaChange),
        view::member("buttonCharaReset", &CharacterDetailLayer::buttonCharaReset),
        view::member("buttonCharaPresent", &CharacterDetailLayer::buttonCharaPresent),
        view::member("stilButtons", &CharacterDetailLayer::stilButtons),
        view::member("nameLabel", &CharacterDetailLayer::nameLabel),
        view::member("romanNameLabel", &CharacterDetailLayer::romanNameLabel),
        view::member("profileLabel", &CharacterDetailLayer::profileLabel),
        view::member("descriptionLabel", &CharacterDetailLayer::descriptionLabel),
        view::member("serifPosition", &CharacterDetailLayer::serifPosition),
        view::member("standingPictures", &CharacterDetailLayer::standingPictures),
        view::member("standPicturePoints", &CharacterDetailLayer::standPicturePoints),
        view::member("imgHelp", &CharacterDetailLayer::imgHelp),
    };
    return table;
}

const view::ControlSelectorTable<CharacterDetailLayer>& CharacterDetailLayer::controlSelectors() {
    static const view::ControlSelectorTable<CharacterDetailLayer> table = {
        view::selector("onCharaChange", &CharacterDetailLayer::onCharaChange),
        view::selector("onCharaReset", &CharacterDetailLayer::onCharaReset),
        view::selector("onCharaPresent", &CharacterDetailLayer::onCharaPresent),
    };
    return table;
}

// The callback fills in the page's data up front, because onEnter builds from charaId and
// characterInfo a single time and would not pick up later changes.
engine::RefPtr<CharacterDetailLayer> CharacterDetailLayerCreator::createLayer(int charaId) {
    return view::makeLayer<CharacterDetailLayer, CharacterDetailLayerLoader>(
        "CharacterDetailLayer", [&](CharacterDetailLayer& layer) {
            layer.charaId = charaId;
            engine::ValueMap table = engine::FileUtils::getInstance().getValueMapFromFile(CharacterTable);
            const engine::Value& entry = engine::valueAt(table, std::to_string(charaId));
            if (entry.getType() != engine::Value::Type::Map)
                engine::log("%s: no member %d for the profile", CharacterTable, charaId);
            // characterInfo holds its own copy, since the table read from the file ends with this
            // callback.
            layer.characterInfo = entry.asValueMap();
        });
}

// Compares the stored count for this member and story with the entry's needs: with storyNo 4 and
// count 2, a log of 1 keeps the picture shut and 2 opens it.
bool CharacterDetailLayer::isPictureUnlocked(int charaId, const engine::ValueMap& picture) {
    const engine::ValueMap& needs = engine::valueAt(picture, "enableStoryNo").asValueMap();
    int story = engine::valueAt(needs, "storyNo").asInt();
    int count = engine::valueAt(needs, "count").asInt();
    return common::DataManager::getInstance().getCharaStoryCountLog(charaId, story) >= count;
}

// --- stage life ----------------------------------------------------------------------------

CharacterDetailLayer::CharacterDetailLayer() {
    // Returning true claims the touch, and swallowing keeps it from listeners further down. Scene
    // graph priority follows the drawing order, so nodes drawn above the page are asked first.
    blocker_ = engine::TouchListener::create();
    blocker_->onTouchBegan = [](engine::Touch*) { return true; };
    blocker_->setSwallowTouches(true);
    engine::Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(blocker_, this);
}

void CharacterDetailLayer::onEnter() {
    LayoutView::onEnter();
    // Registered on every entry, outside the built_ guard, because onExit removes it each time.
    engine::NotificationCenter::getInstance().addObserver(
        this, [this](engine::Ref* o) { helpSwitchCallback(o); }, "character_detail_help_switch");
    // Built once: entering again (moved under another parent) must not add the pictures twice.
    if (!built_) {
        built_ = true;
        // The frames have to be in the cache before the sprites made below look them up by name.
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            engine::valueAt(characterInfo, "plistFilePath").asString());
        if (serifPosition)
            serifPosition->addChild(engine::Sprite::createWithSpriteFrameName(
                engine::valueAt(characterInfo, "serifImageName").asString()));
        setUpTexts();
        setUpGallery();
        setUpEndings();
    }
    // The page and the header's toggle start with the help shut, together.
    if (imgHelp) imgHelp->setVisible(false);
    // Also puts the header's icon back to its shut state, which must match the help hidden just
    // above, since later presses flip both sides blindly.
    showHeaderHelpButton(true);
}

void CharacterDetailLayer::setUpTexts() {
    struct Text {
        engine::Label* label;
        const char* key;
        float scale;
    };
    for (const Text& t :
         {Text{nameLabel.get(), "name", 0.6f}, Text{romanNameLabel.get(), "romanName", 0.4f},
          Text{profileLabel.get(), "profile", 0.36f}, Text{descriptionLabel.get(), "description", 0.36f}}) {
        if (!t.label) continue;
        t.label->setString(engine::valueAt(characterInfo, t.key).asString());
        t.label->setScale(t.scale);
        t.label->setTextColor(engine::Color4B(50, 50, 50, 255));
    }
}

// Makes one sprite per unlocked picture and one dot per sprite with the same tag, which is how
// onCharaChange pairs them. If the first and third of three entries are open, they get tags 1 and
// 2. A story opened later shows on a newly made page.
void CharacterDetailLayer::setUpGallery() {
    int tag = 1;
    for (const engine::Value& value : engine::valueAt(characterInfo, "standingPictures").asValueVector()) {
        const engine::ValueMap& picture = value.asValueMap();
        // A locked picture is not made at all, so the open ones are numbered without gaps.
        if (!isPictureUnlocked(charaId, picture)) continue;
        auto sprite =
            engine::Sprite::createWithSpriteFrameName(engine::valueAt(picture, "imagePath").asString());
        sprite->setTag(tag);
        // Anchored at the bottom centre, so pictures of different heights stand on one line and
        // scaling grows them from the floor up.
        sprite->setAnchorPoint(engine::Vec2(0.5f, 0));
        if (tag > 1) sprite->setVisible(false);
        if (standingPictures) standingPictures->addChild(sprite);
        ++tag;
    }
    const int unlocked = tag - 1;
    pagePoints = engine::Node::create();
    // A spacing of margin at either end keeps the dots centred: 3 pictures give a width of 100
    // with dots at 25, 50 and 75, which the half-width shift moves to -25, 0 and 25.
    pagePoints->setContentSize(engine::Size(DotSpacing * (unlocked + 1), 15));
    pagePoints->setAnchorPoint(engine::Vec2(0, 0.5f));
    pagePoints->setPosition(-pagePoints->getContentSize().width / 2, pagePoints->getContentSize().height / 2);
    if (standPicturePoints) standPicturePoints->addChild(pagePoints);
    for (int j = 1; j <= unlocked; ++j) {
        auto dot = engine::Sprite::createWithSpriteFrameName("page_on.png");
        dot->setPositionX(DotSpacing * j);
        dot->setTag(j);
        if (j > 1) dot->setOpacity(DimmedDot);
        pagePoints->addChild(dot);
    }
}

// Shut endings get a button too, unlike locked pictures in the gallery. The still's path travels
// in the button's name, where onEndingStill reads it back.
void CharacterDetailLayer::setUpEndings() {
    int e = 0;
    for (const engine::Value& value : engine::valueAt(characterInfo, "endings").asValueVector()) {
        const engine::ValueMap& ending = value.asValueMap();
        auto button = engine::ControlButton::create(
            engine::Scale9Sprite::createWithSpriteFrameName("still_icon_on.png"));
        button->setBackgroundSpriteForState(
            engine::Scale9Sprite::createWithSpriteFrameName("still_icon_off.png"),
            engine::Control::State::Disabled);
        button->setPreferredSize(engine::Size(51, 50));
        button->addTargetWithActionForControlEvents(
            this, [this](engine::Ref* sender, engine::ControlEvent event) { onEndingStill(sender, event); },
            engine::ControlEvent::TouchUpInside);
        button->setName(engine::valueAt(ending, "stillPath").asString());
        // The row grows to the left: 0, then -60, then -120.
        button->setPosition(-EndingSpacing * e, 0);
        // Numbered from 1 in the order of the endings, so a script can name one.
        button->setTag(e + 1);
        // An ending whose text set was never started keeps its still shut.
        if (!common::DataManager::getInstance().isReadedStoryKey(
                engine::valueAt(ending, "enableKey").asString()))
            button->setEnabled(false);
        if (stilButtons) stilButtons->addChild(button);
        ++e;
    }
}

void CharacterDetailLayer::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    common::CommFunc::setCascadeOpacity(this);
    setOpacity(10);
    // The fade takes 0.2 seconds and the swell and return 0.4, side by side. ScaleTo ends at
    // exactly 1, whatever the swell reached.
    runAction(engine::Spawn::make(
        engine::FadeTo::create(0.2f, 255),
        engine::Sequence::make(engine::ScaleBy::create(0.2f, 1.05f), engine::ScaleTo::create(0.2f, 1.0f))));
}

void CharacterDetailLayer::onExit() {
    // The observer captures this page, so it has to go before the page can be freed. The header is
    // reached through the parents, so its button is hidden while the page still hangs under its
    // screen.
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    showHeaderHelpButton(false);
    LayoutView::onExit();
}

// Looks at the direct children of each ancestor, nearest first, so the closest header wins. A page
// without a parent gets null.
HeaderLayer* CharacterDetailLayer::findHeader() const {
    // The header is a child of the screen this page lies in; walking up the page's own parents
    // finds it even while the running scene is being replaced.
    for (engine::Node* n = getParent(); n; n = n->getParent())
        for (const auto& child : n->getChildren())
            if (auto* header = dynamic_cast<HeaderLayer*>(child.get())) return header;
    return nullptr;
}

void CharacterDetailLayer::showHeaderHelpButton(bool shown) const {
    if (HeaderLayer* header = findHeader()) header->showCharaDetailHelp(shown);
}

// --- buttons -------------------------------------------------------------------------------

bool CharacterDetailLayer::isHelpShown() const {
    return imgHelp && imgHelp->isVisible();
}

// onCharaChange tests the help alone, so paging through the pictures works during the tutorial
// too.
bool CharacterDetailLayer::acceptsProfileButtons() const {
    return common::TutorialProgress::isComplete() && !isHelpShown();
}

// True means the key was used up. Pressing the header's own button keeps its icon in step with the
// pages; with no header, or when the press is refused, the pages are switched directly.
bool CharacterDetailLayer::onBackKey() {
    if (!isHelpShown()) return false;
    HeaderLayer* header = findHeader();
    if (!header || !common::BackButton::press(header->btnCharaDetailHelp.get())) helpSwitchCallback(nullptr);
    return true;
}

// A plain flip with no wanted state passed in, so one press must post one notification; two would
// cancel out.
void CharacterDetailLayer::helpSwitchCallback(engine::Ref*) {
    engine::log("CharacterDetailLayer::helpSwiwtchCallback");
    if (imgHelp) imgHelp->setVisible(!imgHelp->isVisible());
}

void CharacterDetailLayer::onCharaChange(engine::Ref*, engine::ControlEvent) {
    if (isHelpShown()) return;
    int pictures = standingPictures ? static_cast<int>(standingPictures->getChildrenCount()) : 0;
    pictureIndex = common::CommFunc::getNextNumber(pictureIndex, pictures, 1);
    engine::log("CharacterDetailLayer::onCharaChange");
    common::Sounds::playSE("button");
    if (!standingPictures) return;
    for (const auto& child : standingPictures->getChildren()) {
        engine::Node* picture = child.get();
        engine::Node* dot = pagePoints ? pagePoints->getChildByTag(picture->getTag()) : nullptr;
        // A second press can arrive while the last fade still runs; stopping it keeps the old fade
        // and scaling from fighting the new start values.
        picture->stopAllActions();
        if (picture->getTag() != pictureIndex) {
            picture->setVisible(false);
            if (dot) dot->setOpacity(DimmedDot);
            continue;
        }
        picture->setOpacity(0);
        picture->setScale(0.85f);
        picture->setVisible(true);
        picture->runAction(
            engine::Spawn::make(engine::FadeTo::create(0.3f, 255), engine::ScaleTo::create(0.2f, 1.0f)));
        if (dot) dot->setOpacity(255);
    }
}

void CharacterDetailLayer::onCharaPresent(engine::Ref*, engine::ControlEvent) {
    if (!acceptsProfileButtons()) return;
    engine::log("CharacterDetailLayer::onCharaPresent");
    common::Sounds::playSE("dialog");
    if (auto presents = ItemListLayerCreator::createLayer(ItemButton::KindPresent, charaId,
                                                          ItemListLayerCreator::NoReturn))
        presents->showPriority();
}

void CharacterDetailLayer::onCharaReset(engine::Ref*, engine::ControlEvent) {
    if (!acceptsProfileButtons()) return;
    engine::log("CharacterDetailLayer::onCharaReset");
    common::Sounds::playSE("dialog");
    if (auto dialog = CommonDialogCreator::createResetCharacter(characterInfo)) dialog->showPriority();
}

// One handler serves the whole row of endings; the sender's name says which still to open. A
// sender that is no node is ignored.
void CharacterDetailLayer::onEndingStill(engine::Ref* sender, engine::ControlEvent) {
    if (!acceptsProfileButtons()) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    engine::log("characterDetailLayer::onEndingStill %s", button->getName().c_str());
    common::Sounds::playSE("button");
    if (auto still = StillDialogCreator::createLayer(button->getName())) still->showPriority();
    Ads::AdManager::hideBanner();
}
