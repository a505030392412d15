// The story scene's set-up: layout tables, factories, the text sets and their character
// nodes, and what the scene does as it enters and leaves the stage.
#include "Scene/StoryScene.h"

#include <algorithm>

#include "Ads/AdManager.h"
#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Ext/GoogleAnalytics.h"
#include "Layer/HeaderLayer.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"

using common::CommFunc;
using engine::Value;
using engine::valueAt;
using engine::ValueMap;

// Pairs names with member pointers, not with objects, so one table built on the first call serves
// every StoryScene. The fields can be null, which is why the code below tests them before use. A
// new field needs its line here as well as its declaration.
const view::MemberTable<StoryScene>& StoryScene::members() {
    static const view::MemberTable<StoryScene> table = {
        view::member("imgBg", &StoryScene::imgBg),
        view::member("characters", &StoryScene::characters),
        view::member("textBox", &StoryScene::textBox),
        view::member("labelText", &StoryScene::labelText),
        view::member("frameName", &StoryScene::frameName),
        view::member("labelTalkName", &StoryScene::labelTalkName),
        view::member("btnSkip", &StoryScene::btnSkip),
        view::member("btnScreen", &StoryScene::btnScreen),
        view::member("btnAllScreen", &StoryScene::btnAllScreen),
        view::member("frameChoice", &StoryScene::frameChoice),
        view::member("effectUnderText", &StoryScene::effectUnderText),
        view::member("effectOnText", &StoryScene::effectOnText),
        view::member("layerEffectUnder", &StoryScene::layerEffectUnder),
        view::member("layerEffectOn", &StoryScene::layerEffectOn),
        view::member("labelTap", &StoryScene::labelTap),
        view::member("btnLeave", &StoryScene::btnLeave),
        view::member("btnLog", &StoryScene::btnLog),
        view::member("btnAuto", &StoryScene::btnAuto),
    };
    return table;
}

// The handlers are found by these strings, so renaming a method leaves the name the layout uses
// unchanged as long as the string stays.
const view::ControlSelectorTable<StoryScene>& StoryScene::controlSelectors() {
    static const view::ControlSelectorTable<StoryScene> table = {
        view::selector("onSkip", &StoryScene::onSkip),
        view::selector("onScreen", &StoryScene::onScreen),
        view::selector("onChoice", &StoryScene::onChoice),
        view::selector("onLeave", &StoryScene::onLeave),
        view::selector("onLog", &StoryScene::onLog),
        view::selector("onAuto", &StoryScene::onAuto),
    };
    return table;
}

// storyKey is left unset here, so startText derives the set's name from charaId and storyNo.
// firstTextNo is the first line shown unless a stored place replaces it.
engine::RefPtr<engine::Scene> StoryScene::createScene(int charaId, int storyNo, int firstTextNo) {
    return view::makeScene<StoryScene, StorySceneLoader>("StoryScene", [&](StoryScene& s) {
        s.charaId = charaId;
        s.storyNo = storyNo;
        s.textNo = firstTextNo;
    });
}

engine::RefPtr<engine::Scene> StoryScene::createScene(const std::string& storyKey, int charaId) {
    return view::makeScene<StoryScene, StorySceneLoader>("StoryScene", [&](StoryScene& s) {
        s.storyKey = storyKey;
        s.charaId = charaId;
        s.storyNo = 0;
        s.textNo = 1;
    });
}

// Characters 2 to 5 have files of their own: 3 gives Story3.plist. Any other id, such as 0, 1 or
// 6, falls back to Story1.plist.
std::string StoryScene::_getStoryPlislt() const {
    if (charaId >= 2 && charaId <= 5) return "gameInfos/Story" + std::to_string(charaId) + ".plist";
    return "gameInfos/Story1.plist";
}

const ValueMap* StoryScene::entry(int n) const {
    auto it = storyTexts.find(std::to_string(n));
    if (it == storyTexts.end()) return nullptr;
    return &it->second.asValueMap();
}

// Changes reach only the scene's own copy of the set. resumeStoredPlace relies on this to remove
// questions already answered without altering the story data that was read.
ValueMap* StoryScene::mutableEntry(int n) {
    auto it = storyTexts.find(std::to_string(n));
    if (it == storyTexts.end()) return nullptr;
    return &it->second.asValueMap();
}

// An empty key and a story file that cannot be read both count as no set.
bool StoryScene::hasTextSet(const std::string& key) const {
    if (key.empty()) return false;
    std::shared_ptr<const Value> story = engine::FileUtils::getInstance().readPropertyList(_getStoryPlislt());
    return story && CommFunc::mapKeyExists(story->asValueMap(), key.c_str());
}

// Loads a set and prepares its characters but shows nothing; the caller goes on with showNextText.
// Set textNo before calling, since the building loop below starts from it. This also refills
// facialExpressions, which buildCharacterNode reads.
void StoryScene::startText(const std::string& key) {
    auto& files = engine::FileUtils::getInstance();
    ValueMap characterTable = files.getValueMapFromFile("gameInfos/Character.plist");
    facialExpressions = valueAt(characterTable, "facialAxpression").asValueMap();
    // This pointer must live as long as set is used, because set refers into the data it holds.
    std::shared_ptr<const Value> story = files.readPropertyList(_getStoryPlislt());

    // Without a key, character 3 and story 2 give "3_2".
    std::string setKey = key.empty() ? std::to_string(charaId) + "_" + std::to_string(storyNo) : key;
    const Value& set = story ? valueAt(story->asValueMap(), setKey) : Value::Null;
    // A missing set plays as an empty one, which ends the story at the next step.
    if (set.getType() != Value::Type::Map)
        engine::log("StoryScene: %s has no text set \"%s\"", _getStoryPlislt().c_str(), setKey.c_str());
    // Copied, so the entries outlast the local story pointer and can be edited through
    // mutableEntry.
    storyTexts = set.asValueMap();
    currentSetKey_ = setKey;
    // The set counts as read as soon as it starts, not when its last line is reached.
    common::DataManager::getInstance().setReadedStoryKey(setKey, true);

    // Characters are built ahead, so placing one later never waits for its pictures.
    const int count = static_cast<int>(storyTexts.size());
    for (int i = std::max(textNo, 1); i <= count; ++i) {
        const ValueMap* e = entry(i);
        if (!e) break;
        if (!CommFunc::mapKeyExists(*e, "showCharacters")) continue;
        const ValueMap& placements = valueAt(*e, "showCharacters").asValueMap();
        const int placementCount = static_cast<int>(placements.size());
        // Placements are numbered from 1 as well, but here a missing number is skipped and the
        // rest are still built.
        for (int j = 1; j <= placementCount; ++j) {
            auto it = placements.find(std::to_string(j));
            if (it == placements.end()) continue;
            const ValueMap& p = it->second.asValueMap();
            buildCharacterNode(valueAt(p, "characterId").asInt(), valueAt(p, "type").asString());
        }
    }
}

// Builds one hidden node per pair of character and expression, stacking its layer pictures. The
// name, such as "3_smile" for id 3 and type "smile", is its identity: a second request for the
// same pair finds the node and returns.
void StoryScene::buildCharacterNode(int id, const std::string& type) {
    std::string name = std::to_string(id) + "_" + type;
    if (!characters || characters->getChildByName(name)) return;
    const ValueMap& record = valueAt(facialExpressions, std::to_string(id)).asValueMap();

    for (const Value& sheet : valueAt(record, "plistFiles").asValueVector()) {
        std::string path = sheet.asString();
        // Each sheet is loaded once per scene, however many expressions share it. The list also
        // tells onExit which sheets to release, so a sheet loaded without being added here would
        // stay behind.
        bool loaded = std::any_of(loadedPlistFiles.begin(), loadedPlistFiles.end(),
                                  [&](const Value& v) { return v.asString() == path; });
        if (loaded || path.empty()) continue;
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(path);
        loadedPlistFiles.emplace_back(path);
    }

    auto node = engine::Node::create();
    node->setName(name);
    node->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    // Fading or tinting is done on the parent node; without these two flags the layer pictures
    // would not follow it.
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    const ValueMap& layers = valueAt(record, type).asValueMap();
    // An unknown expression is only logged. The empty node is still added under its name, so later
    // requests find it and the message is not repeated.
    if (layers.empty()) engine::log("StoryScene: no expression \"%s\" for character %d", type.c_str(), id);
    const int layerCount = static_cast<int>(layers.size());
    // Layers are added in number order, 1 first, since the map's own order need not be the
    // stacking order.
    for (int r = 1; r <= layerCount; ++r) {
        const ValueMap& layer = valueAt(layers, std::to_string(r)).asValueMap();
        std::string path = valueAt(layer, "path").asString();
        if (path.empty()) continue;
        // Only "PLIST" layers name a frame inside a sheet, which is why the sheets are loaded
        // above; any other type is taken as a picture file.
        auto picture = valueAt(layer, "type").asString() == "PLIST"
                           ? engine::Sprite::createWithSpriteFrameName(path)
                           : engine::Sprite::create(path);
        // The same top centre anchor as the parent lines the layers up with one another, whatever
        // their sizes.
        picture->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        node->addChild(picture);
    }
    // Stays hidden until a line places the character, since building happens well ahead of that.
    node->setVisible(false);
    characters->addChild(node);
}

// The order matters: old play records are read before this visit is written, and music is stopped
// before a resumed place may start its own.
void StoryScene::onEnter() {
    LayoutView::onEnter();
    Ext::GoogleAnalytics::trackView("ストーリーシーン");
    common::Sounds::stopBgm();
    if (btnAllScreen) btnAllScreen->setVisible(false);
    if (labelText) labelText->setLineBreakWithoutSpace(true);

    auto& data = common::DataManager::getInstance();
    // A story can be skipped only from its second viewing on.
    if (data.getCharaStoryCountLog(charaId, storyNo) < 1 && btnSkip) btnSkip->setVisible(false);
    // Read before the flag is set on the next line. Afterwards it would be true on every visit,
    // and a date begun afresh would be taken for one to resume.
    const bool wasPlaying = data.isStoryPlaying(charaId, storyNo);
    data.setStoryPlaying(charaId, storyNo, true);
    // Counted after the skip button's test: the first visit sees 0 and hides the button, the
    // second sees 1 and leaves it.
    data.addCharaStoryCountLog(charaId, storyNo, 1);
    Ext::GoogleAnalytics::trackEvent("故事", "キャラ_" + std::to_string(charaId),
                                     "ストーリー_" + std::to_string(storyNo), 0);
    if (auto* running = engine::Director::getInstance().getRunningScene())
        running->setSceneName("StoryScene");
    Ads::AdManager::hideBanner();
    Ads::AdManager::showStoryBanner();
    // askToLeave opens its dialog under this same name, and this observer turns the notification
    // into leaveDate. It captures the scene, so onExit has to remove it.
    engine::NotificationCenter::getInstance().addObserver(
        this, [this](engine::Ref*) { leaveDate(); }, "leaveStory");
    if (btnLeave) btnLeave->setVisible(isDate());

    // A resumed place has already started its text and shown its line, so the normal start must
    // not run too.
    if (resumeStoredPlace(wasPlaying)) return;
    startText(storyKey);
    // Steps back so that showNextText lands on the wanted line: 1 becomes 0 here.
    // resumeStoredPlace does the same with its stored line.
    --textNo;
    showNextText();
}

void StoryScene::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    if (frameChoice) frameChoice->setVisible(false);
    if (labelText) labelText->setScale(0.53f);
    if (labelTalkName) labelTalkName->setScale(0.46f);

    // The header exists only from here on, after the transition, though the first line was shown
    // in onEnter. Code that runs earlier has to cope with a null headerLayer, as currentPlace
    // does.
    headerLayer = HeaderLayerCreator::createUi();
    if (headerLayer) {
        addChild(headerLayer);
        // Without a character there is no closeness to show, so the status frame is hidden
        // instead.
        if (charaId >= 1) {
            headerLayer->setCloseness(charaId, HeaderLayer::Gauge::CountUp);
            ValueMap table =
                engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Character.plist");
            std::string name =
                valueAt(valueAt(table, std::to_string(charaId)).asValueMap(), "name").asString();
            if (headerLayer->sceneTitleLabel) headerLayer->sceneTitleLabel->setString(name);
        } else if (headerLayer->statusFrame) {
            headerLayer->statusFrame->setVisible(false);
        }
        // Comes after the character's name is set, so the tutorial's title replaces it.
        if (storyKey == "TUTORIAL" && headerLayer->sceneTitleLabel)
            headerLayer->sceneTitleLabel->setString("序章");
    }

    if (labelTap) {
        labelTap->setScale(0.5f);
        // Opacity swings between 80 and 220, one second each way, so a full pulse takes two
        // seconds and the label never vanishes.
        labelTap->runAction(engine::RepeatForever(
            engine::Sequence::make(engine::FadeTo::create(1.0f, 80), engine::FadeTo::create(1.0f, 220))));
    }
    // onEnter restored the rest of the stored stage; the header bar had to wait until the header
    // was built.
    if (resumed_ && headerLayer) resumedStage_.applyToHeaderBar(headerLayer->imgHeaderBar);
    // Must follow the header's creation: its buttons would otherwise be missing from the places
    // that block gestures, and the header would stay visible in picture view.
    setUpReading();
}

// Undoes what entering set up: the observer, the scheduled callbacks (auto mode's tick among
// them), the sprite sheets and the swapped banners. The base class leaves last, mirroring onEnter,
// where it goes first.
void StoryScene::onExit() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    unscheduleAllCallbacks();
    engine::Director::getInstance().purgeCachedData();
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.removeSpriteFramesFromFile("atlases/Story/story.plist");
    frames.removeSpriteFramesFromFile("atlases/Dialog/dialog.plist");
    // These are the sheets buildCharacterNode loaded for this scene.
    for (const Value& sheet : loadedPlistFiles) {
        engine::log("plistを削除！:%s", sheet.asString().c_str());
        frames.removeSpriteFramesFromFile(sheet.asString());
    }
    Ads::AdManager::showBanner();
    Ads::AdManager::hideStoryBanner();
    LayoutView::onExit();
}

// Ends the wait that runTimeline began. Only the pending name counts: while "b" is awaited, the
// end of "a" changes nothing. The name is cleared so that a repeated report cannot release a later
// action.
void StoryScene::onTimelineFinished(const char* name) {
    // A timeline alone must not hold taps for good: its end releases them like a timed action's.
    if (pendingTimeline_.empty() || pendingTimeline_ != name) return;
    pendingTimeline_.clear();
    isActionRunning = false;
}

// Blocks taps until onTimelineFinished reports the same name. Only one name is remembered, so
// starting a second timeline makes the end of the first one irrelevant.
void StoryScene::runTimeline(const std::string& name) {
    engine::AnimationManager* manager = getAnimationManager();
    if (!manager || !manager->hasTimeline(name)) {
        // Holding taps for a timeline that never ends would stall the story.
        engine::log("StoryScene: the layout has no timeline \"%s\"", name.c_str());
        return;
    }
    isActionRunning = true;
    // Set before playing, so an end reported during the call itself would still match.
    pendingTimeline_ = name;
    manager->playTimeline(name);
}

// Only clears the flag; the caller sets it. Calls do not cancel each other, so with delays of 1
// and 3 seconds running together, taps are released after 1. As an action of the scene, the delay
// also waits while openHistory has the scene paused.
void StoryScene::clearActionAfter(float delay) {
    runAction(engine::Sequence::make(engine::DelayTime::create(delay),
                                     engine::CallFunc::create([this] { isActionRunning = false; })));
}
