// The reader's aids of the story player: the history panel, auto mode, the picture view of a
// long press, and what the back key and the wheel do on the story screen.
#include <vector>

#include "Common/DataManager.h"
#include "Common/ModalLayer.h"
#include "Common/Sounds.h"
#include "Layer/StoryLogLayer.h"
#include "Scene/StoryGestures.h"
#include "Scene/StoryScene.h"
#include "engine/platform/FileUtils.h"

namespace {
// Above the header, so the gestures see every touch on the story screen first.
constexpr int GesturesZOrder = 1000;
const char* const AutoKey = "autoPlay";
}  // namespace

// Runs once the header has been tried, because the header's buttons are collected here. The first
// call wins; later ones return at the gestures_ test.
void StoryScene::setUpReading() {
    if (gestures_) return;
    gestures_ = StoryGestures::create();
    // Members the layout lacks are null here; StoryGestures skips null nodes both when testing
    // touches and when hiding.
    std::vector<engine::Node*> buttons = {btnSkip.get(), btnLeave.get(), btnLog.get(), btnAuto.get(),
                                          frameChoice.get()};
    std::vector<engine::Node*> hides = {textBox.get(), btnAllScreen.get(), btnSkip.get(), btnLeave.get(),
                                        btnLog.get(),  btnAuto.get(),      frameChoice.get()};
    if (headerLayer) {
        buttons.push_back(headerLayer->btnImgShare.get());
        buttons.push_back(headerLayer->btnCharaDetailHelp.get());
        hides.push_back(headerLayer.get());
    }
    // btnScreen starts gestures but is not among the hidden nodes, while btnAllScreen is in both
    // lists.
    gestures_->setAreas({btnScreen.get(), btnAllScreen.get()}, buttons);
    gestures_->setPictureViewNodes(hides);
    // Asked at the start of each touch outside picture view, so an open panel or dialog blocks new
    // gestures without the listener being removed.
    gestures_->canStart = [this] { return isTouchEnabled && !historyOpen_ && !dialogOpen(); };
    gestures_->onDragDown = [this] { openHistory(); };
    addChild(gestures_, GesturesZOrder);
    schedule([this](float dt) { tickAuto(dt); }, AutoKey);
}

void StoryScene::onLeave(engine::Ref*, engine::ControlEvent) {
    askToLeave();
}

void StoryScene::onLog(engine::Ref*, engine::ControlEvent) {
    openHistory();
}

void StoryScene::onAuto(engine::Ref*, engine::ControlEvent) {
    common::Sounds::playSE("button");
    autoPlay_.setOn(!autoPlay_.isOn());
    if (btnAuto) btnAuto->setSelected(autoPlay_.isOn());
}

// In picture view the key only brings the text back; asking to leave takes another press. Both
// paths report the key as handled.
bool StoryScene::onBackKey() {
    if (gestures_ && gestures_->isPictureView()) {
        gestures_->showText();
        return true;
    }
    askToLeave();
    return true;
}

bool StoryScene::onWheel(float dy) {
    // Only a negative dy is used. It counts as handled even when openHistory declines to open.
    if (dy >= 0) return false;
    openHistory();
    return true;
}

void StoryScene::openHistory() {
    if (historyOpen_ || storyEnded_ || dialogOpen()) return;
    engine::ValueMap story = engine::FileUtils::getInstance().getValueMapFromFile(_getStoryPlislt());
    engine::RefPtr<StoryLogLayer> panel = StoryLogLayerCreator::createLayer(history_.rows(story));
    // Nothing has changed yet at this point, so a panel that fails to build leaves the story
    // running.
    if (!panel) return;
    common::Sounds::playSE("button");
    historyOpen_ = true;
    // The line waits under the panel exactly as it was: typing, timers and effects hold still.
    setPaused(this, true);
    // Closing must undo both steps: historyOpen_ left true would block auto mode, gestures and the
    // next opening.
    panel->onClosed = [this] {
        historyOpen_ = false;
        setPaused(this, false);
    };
    // Shown only after the pause has walked the tree, so the panel itself is not halted by it.
    panel->showPriority();
}

// Recurses through the children, so the whole subtree below the node changes state, not just the
// node.
void StoryScene::setPaused(engine::Node* node, bool paused) {
    if (paused)
        node->pause();
    else
        node->resume();
    for (const auto& child : node->getChildren()) setPaused(child.get(), paused);
}

// Looks only at direct children of the running scene; a hidden ModalLayer does not count.
bool StoryScene::dialogOpen() const {
    const engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return false;
    for (const auto& child : scene->getChildren())
        if (dynamic_cast<const ModalLayer*>(child.get()) && child->isVisible()) return true;
    return false;
}

// Each condition is something the reader must finish or dismiss first, such as text still being
// typed, a running effect or a visible choice frame.
bool StoryScene::canAdvanceByItself() const {
    return isTextFinished && !isActionRunning && isTouchEnabled && !storyEnded_ && !historyOpen_ &&
           !(frameChoice && frameChoice->isVisible()) && !(gestures_ && gestures_->isPictureView()) &&
           !dialogOpen();
}

void StoryScene::tickAuto(float dt) {
    const int letters = labelText ? labelText->getStringLength() : 0;
    // tick is called on every update, even while the story cannot advance, and is told so; only
    // its true result moves the line on.
    if (autoPlay_.tick(dt, canAdvanceByItself(), letters, common::DataManager::getInstance().getAutoSpeed()))
        advanceLine();
}
