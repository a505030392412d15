#include "Layer/TutorialLayer.h"

#include "Common/DataManager.h"
#include "Common/ModalLayer.h"
#include "Common/TutorialProgress.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"

namespace {
// The step's message that any tap moves past.
constexpr int TapAnywhereStep = common::TutorialProgress::LevelUpStep;
// Ahead of the screen's own listeners, so the overlay sees every touch first.
constexpr int ListenerPriority = -127;
}  // namespace

const view::MemberTable<TutorialLayer>& TutorialLayer::members() {
    static const view::MemberTable<TutorialLayer> table = {
        view::member("labelText", &TutorialLayer::labelText),
        view::member("imgTextBox", &TutorialLayer::imgTextBox),
        view::member("arrowMenuConbini", &TutorialLayer::arrowMenuConbini),
        view::member("arrowTraStatus", &TutorialLayer::arrowTraStatus),
        view::member("arrowFootBtnLeft", &TutorialLayer::arrowFootBtnLeft),
        view::member("arrowMenuFamires", &TutorialLayer::arrowMenuFamires),
        view::member("arrowMenuRoom", &TutorialLayer::arrowMenuRoom),
        view::member("arrowBushitu", &TutorialLayer::arrowBushitu),
        view::member("arrowFootBtnRight", &TutorialLayer::arrowFootBtnRight),
    };
    return table;
}

engine::RefPtr<TutorialLayer> TutorialLayerCreator::createUi() {
    return view::makeLayer<TutorialLayer, TutorialLayerLoader>("TutorialLayer", nullptr);
}

TutorialLayer::TutorialLayer() {
    listener_ = engine::TouchListener::create();
    // Claimed so that its end comes here too, but never swallowed: the screen keeps working.
    listener_->onTouchBegan = [](engine::Touch*) { return true; };
    listener_->onTouchEnded = [this](engine::Touch*) { touchEnded(); };
    listener_->setSwallowTouches(false);
}

TutorialLayer::~TutorialLayer() {
    // A fixed-priority listener is not tied to the node: it must not outlive it.
    engine::Director::getInstance().getEventDispatcher().removeListener(listener_);
}

void TutorialLayer::onEnter() {
    LayoutView::onEnter();
    // Listening only while on stage: an overlay whose screen has gone must not move the step.
    engine::Director::getInstance().getEventDispatcher().addListenerWithFixedPriority(listener_,
                                                                                      ListenerPriority);
    auto& center = engine::NotificationCenter::getInstance();
    auto& data = common::DataManager::getInstance();
    center.addObserver(
        this, [this](engine::Ref*) { showCurrentTtutorial(); }, "tutorial_show");
    center.addObserver(
        this, [&data](engine::Ref*) { data.addTutorialNo(1); }, "tutorial_next");
    center.addObserver(
        this,
        [this, &data](engine::Ref*) {
            data.addTutorialNo(1);
            showCurrentTtutorial();
        },
        "tutorial_next_show");
}

void TutorialLayer::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    if (labelText) labelText->setScale(0.4f);
    showCurrentTtutorial();
}

void TutorialLayer::onExit() {
    engine::Director::getInstance().getEventDispatcher().removeListener(listener_);
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    unscheduleAllCallbacks();
    LayoutView::onExit();
}

engine::Sprite* TutorialLayer::arrowNamed(const std::string& name) const {
    const std::pair<const char*, engine::Sprite*> arrows[] = {
        {"menuConbini", arrowMenuConbini.get()},   {"traStatus", arrowTraStatus.get()},
        {"footBtnLeft", arrowFootBtnLeft.get()},   {"menuFamires", arrowMenuFamires.get()},
        {"menuRoom", arrowMenuRoom.get()},         {"bushitu", arrowBushitu.get()},
        {"footBtnRight", arrowFootBtnRight.get()},
    };
    for (const auto& [arrowName, sprite] : arrows)
        if (name == arrowName) return sprite;
    return nullptr;
}

void TutorialLayer::showArrow(const std::string& name) {
    if (engine::Sprite* arrow = arrowNamed(name)) arrow->setVisible(true);
}

void TutorialLayer::hideAllArrow() {
    for (const char* name :
         {"menuConbini", "traStatus", "footBtnLeft", "menuFamires", "menuRoom", "bushitu", "footBtnRight"})
        if (engine::Sprite* arrow = arrowNamed(name)) arrow->setVisible(false);
}

void TutorialLayer::showCurrentTtutorial() {
    hideAllArrow();
    if (imgTextBox) imgTextBox->setVisible(false);
    engine::ValueMap steps = engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Tutorial.plist");
    int step = common::DataManager::getInstance().getTutorialNo();
    engine::log("チュートリアル 現在のステップ:%d", step);
    auto found = steps.find(std::to_string(step));
    if (found == steps.end() || found->second.getType() != engine::Value::Type::Map) return;
    const engine::ValueMap& entry = found->second.asValueMap();
    placeBox(entry);
    if (auto text = entry.find("text"); text != entry.end()) {
        if (labelText) labelText->setString(text->second.asString());
        if (imgTextBox) imgTextBox->setVisible(true);
        engine::log("チュートリアル テキスト表示:%d", step);
    }
    if (auto arrow = entry.find("arrow"); arrow != entry.end()) {
        showArrow(arrow->second.asString());
        engine::log("チュートリアル 矢印表示:%s", arrow->second.asString().c_str());
    }
}

void TutorialLayer::placeBox(const engine::ValueMap& step) {
    if (!imgTextBox) return;
    if (layoutBoxY_ < 0) layoutBoxY_ = imgTextBox->getPositionY();
    auto top = step.find("boxTop");
    if (top == step.end() || !top->second.isNumber()) {
        imgTextBox->setPositionY(layoutBoxY_);
        return;
    }
    // Where the screen shows what the step is about at the top (a job's status), the box goes below it.
    float height = imgTextBox->getContentSize().height * imgTextBox->getScaleY();
    float anchor = imgTextBox->getAnchorPoint().y;
    imgTextBox->setPositionY(getContentSize().height - top->second.asFloat() - height * (1 - anchor));
}

void TutorialLayer::touchEnded() {
    if (common::DataManager::getInstance().getTutorialNo() != TapAnywhereStep) return;
    // A tap on a pop-up (the level-up that brings this step) is the pop-up's: the step's message
    // and arrow lie under it, and the step waits for a tap once they can be seen.
    if (ModalLayer::isAnyOpen()) return;
    engine::NotificationCenter::getInstance().postNotification("tutorial_next_show");
}
