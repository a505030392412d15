// Characters and effects: who stands on stage, who speaks, the scripted moves, and the fade
// layers and effect pictures.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/CommFunc.h"
#include "Scene/StoryScene.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

using common::CommFunc;
using engine::Value;
using engine::valueAt;
using engine::ValueMap;

namespace {
// The slide distance of the frame-in and frame-out moves: one design screen width.
constexpr float SlideDistance = 640;
// Added to an action's duration before the story is released, so the movement has surely ended by
// then: a fade of 0.5 s holds isActionRunning for 0.7 s.
constexpr float CompletionDelay = 0.2f;

// A missing, negative, NaN or infinite duration becomes 0, so the actions built from it end at
// once instead of never.
float seconds(const ValueMap& map, const char* key) {
    float d = valueAt(map, key).asFloat();
    return (d > 0 && std::isfinite(d)) ? d : 0.0f;
}

// Clamped before narrowing to a byte: 300 gives 255, where a plain cast would wrap to 44.
uint8_t channel(const ValueMap& map, const char* key) {
    return static_cast<uint8_t>(std::clamp(valueAt(map, key).asInt(), 0, 255));
}

// The speaker is matched by the full "id_type" name, so the same character in another type counts
// as a listener and is greyed.
engine::Color3B speakerColor(const std::string& name, const std::string& speaker) {
    return name == speaker ? engine::Color3B::white() : engine::Color3B::gray();
}
}  // namespace

// Sets the stage for a line: collects the names of the listed characters, hides the others, then
// shows the listed ones, tints them by who speaks and starts their opening moves. A "hide" key
// overrides everything else in the map.
void StoryScene::showCharacter(const ValueMap& placements, const std::string& talkCharacterId) {
    engine::log("StoryScene::showCharacter");
    if (CommFunc::mapKeyExists(placements, "hide")) {
        hideAllCharacter();
        return;
    }
    struct Placed {
        std::string name;
        // Points into the caller's map, which outlives this local list.
        const ValueMap* placement;
    };
    std::vector<Placed> placed;
    // The size also counts keys such as "positionMaintenance", so the loop may look for a number
    // that is not there and skips it. The numbers themselves should run from 1 without gaps, since
    // one above the size is never reached.
    const int count = static_cast<int>(placements.size());
    for (int j = 1; j <= count; ++j) {
        auto it = placements.find(std::to_string(j));
        if (it == placements.end()) continue;
        const ValueMap& p = it->second.asValueMap();
        int id = valueAt(p, "characterId").asInt();
        std::string type = valueAt(p, "type").asString();
        engine::log("Name: : : %d_%s", id, type.c_str());
        placed.push_back({std::to_string(id) + "_" + type, &p});
    }
    // A line that lists nobody leaves the stage as it was; clearing it takes the "hide" key.
    if (placed.empty() || !characters) return;

    const bool keepPositions = CommFunc::mapKeyExists(placements, "positionMaintenance");
    for (const auto& child : characters->getChildren()) {
        bool listed = std::any_of(placed.begin(), placed.end(),
                                  [&](const Placed& p) { return p.name == child->getName(); });
        if (!listed) child->setVisible(false);
        // Everyone goes back to the resting place, hidden characters too, so an earlier slide does
        // not carry over. This must come before the opening moves below, which set their own
        // starting point.
        if (!keepPositions) child->setPosition(0, 0);
    }
    for (const Placed& p : placed) {
        engine::Node* node = characters->getChildByName(p.name);
        if (!node) continue;
        node->setVisible(true);
        node->setColor(speakerColor(p.name, talkCharacterId));
        if (CommFunc::mapKeyExists(*p.placement, "startAction"))
            runCharacterAction(node, valueAt(*p.placement, "startAction").asValueMap());
    }
}

// Runs the closing moves of a line. Unlike showCharacter it hides nobody and resets no position,
// so each move starts from where the line left the character.
void StoryScene::placeEndOfLineCharacters(const ValueMap& e) {
    const ValueMap& placements = valueAt(e, "showCharacters").asValueMap();
    std::string speaker = valueAt(e, "talkCharacterId").asString();
    const int count = static_cast<int>(placements.size());
    for (int j = 1; j <= count; ++j) {
        auto it = placements.find(std::to_string(j));
        if (it == placements.end() || !characters) continue;
        const ValueMap& p = it->second.asValueMap();
        // Has to be built exactly as in showCharacter, because the stage nodes are found by this
        // name.
        std::string name =
            std::to_string(valueAt(p, "characterId").asInt()) + "_" + valueAt(p, "type").asString();
        engine::Node* node = characters->getChildByName(name);
        if (!node) continue;
        node->setVisible(true);
        node->setColor(speakerColor(name, speaker));
        if (CommFunc::mapKeyExists(p, "endAction"))
            runCharacterAction(node, valueAt(p, "endAction").asValueMap());
    }
}

void StoryScene::hideAllCharacter() {
    if (!characters) return;
    // Hidden, not removed: later lines look these same nodes up by name.
    for (const auto& child : characters->getChildren()) child->setVisible(false);
}

// Each key present starts its own action, so one map can move and scale a character at the same
// time, all over the same duration.
void StoryScene::runCharacterAction(engine::Node* node, const ValueMap& action) {
    const float d = seconds(action, "duration");
    auto has = [&](const char* key) { return CommFunc::mapKeyExists(action, key); };
    // Jumps to the starting x at once and slides from there, keeping the height the node has now.
    auto moveToX = [&](float fromX, float toX) {
        isActionRunning = true;
        node->setPositionX(fromX);
        node->runAction(engine::MoveTo::create(d, engine::Vec2(toX, node->getPositionY())));
    };

    if (has("position")) {
        const ValueMap& to = valueAt(action, "position").asValueMap();
        isActionRunning = true;
        node->runAction(
            engine::MoveTo::create(d, engine::Vec2(valueAt(to, "x").asFloat(), valueAt(to, "y").asFloat())));
    }
    if (has("scale")) {
        isActionRunning = true;
        node->runAction(engine::ScaleTo::create(d, valueAt(action, "scale").asFloat()));
    }
    if (has("zoom")) {
        engine::log("ズームアクション！");
        const ValueMap& zoom = valueAt(action, "zoom").asValueMap();
        isActionRunning = true;
        // Each half takes half the time: with a duration of 1 the character reaches startScale
        // after 0.5 s, from whatever scale it had, and endScale after another 0.5 s.
        node->runAction(
            engine::Sequence::make(engine::ScaleTo::create(d / 2, valueAt(zoom, "startScale").asFloat()),
                                   engine::ScaleTo::create(d / 2, valueAt(zoom, "endScale").asFloat())));
    }
    if (has("frameIn")) {
        engine::log("フレームイン");
        moveToX(SlideDistance, 0);
    }
    if (has("frameInLeft")) {
        engine::log("フレームイン左から");
        moveToX(-SlideDistance, 0);
    }
    if (has("frameOut")) {
        engine::log("フレームアウト");
        // The character ends a full width to the left but stays visible; the next showCharacter
        // brings it back to 0 unless positions are kept.
        moveToX(0, -SlideDistance);
    }
    if (has("frameOutRight")) {
        engine::log("フレームアウト右へ");
        moveToX(0, SlideDistance);
    }
    if (has("jump")) {
        engine::log("ジャンプ");
        const ValueMap& jump = valueAt(action, "jump").asValueMap();
        isActionRunning = true;
        // The zero offset lands the character where it took off, and a negative count is raised to
        // 0.
        node->runAction(engine::JumpBy::create(d, engine::Vec2(), valueAt(jump, "height").asFloat(),
                                               std::max(valueAt(jump, "count").asInt(), 0)));
    }
    // One call is enough for everything started above, because all of it shares the duration d.
    if (isActionRunning) clearActionAfter(d + CompletionDelay);
}

// Starts the effects in list order without waiting for one another. The position counts from 1 and
// includes skipped entries, so a picture's tag is its place in the list.
void StoryScene::runEffectAction(const engine::ValueVector& effects) {
    engine::log("StoryScene::runEffectAction");
    int position = 0;
    for (const Value& element : effects) {
        ++position;
        const ValueMap& e = element.asValueMap();
        if (CommFunc::mapKeyExists(e, "fadeLayer")) {
            engine::log("fadeLayerだよ！");
            const ValueMap& f = valueAt(e, "fadeLayer").asValueMap();
            std::string target = valueAt(f, "target").asString();
            engine::LayerColor* layer = target == "layerEffectOn"      ? layerEffectOn.get()
                                        : target == "layerEffectUnder" ? layerEffectUnder.get()
                                                                       : nullptr;
            // Skipped before isActionRunning is raised; raised first, it would have no callback
            // here to lower it again.
            if (!layer) continue;
            isActionRunning = true;
            // White applies when no colour is given, so a tint from an earlier fade does not
            // remain.
            layer->setColor(engine::Color3B::white());
            if (CommFunc::mapKeyExists(f, "color")) {
                const ValueMap& c = valueAt(f, "color").asValueMap();
                layer->setColor(engine::Color3B{channel(c, "r"), channel(c, "g"), channel(c, "b")});
            }
            const uint8_t endOpacity = channel(f, "endOpacity");
            const float d = seconds(f, "duration");
            // A fade still running on this layer would fight the new one.
            layer->stopAllActions();
            layer->setOpacity(channel(f, "startOpacity"));
            layer->setVisible(true);
            layer->runAction(engine::FadeTo::create(d, endOpacity));
            // Runs on the scene, not on the layer, so a later fade that stops the layer's actions
            // does not cancel the callback that lowers the flag.
            runAction(engine::Sequence::make(engine::DelayTime::create(d + CompletionDelay),
                                             engine::CallFunc::create([this, endOpacity] {
                                                 // Lowered before the story moves on, so that a flag
                                                 // raised by the next line is not wiped out here.
                                                 isActionRunning = false;
                                                 // A fade to full cover moves the story on by itself.
                                                 if (endOpacity == 255) showNextText();
                                             })));
        } else if (CommFunc::mapKeyExists(e, "actionSprite")) {
            const ValueMap& a = valueAt(e, "actionSprite").asValueMap();
            std::string holderName = valueAt(a, "targetNode").asString();
            engine::Node* holder = holderName == "effectUnderText" ? effectUnderText.get()
                                   : holderName == "effectOnText"  ? effectOnText.get()
                                                                   : nullptr;
            std::string type = valueAt(a, "type").asString();
            std::string path = valueAt(a, "path").asString();
            // An unknown holder or type is passed over before the flag is raised, as is a picture
            // that cannot be created.
            if (!holder || (type != "PLIST" && type != "LOCAL")) continue;
            // PLIST takes a frame by name from the loaded atlases, LOCAL reads a picture file.
            engine::RefPtr<engine::Sprite> picture = type == "PLIST"
                                                         ? engine::Sprite::createWithSpriteFrameName(path)
                                                         : engine::Sprite::create(path);
            if (!picture) continue;
            isActionRunning = true;
            picture->setTag(position);
            // Anchored at its top centre, the picture hangs down from the holder's origin.
            picture->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
            picture->setPosition(0, 0);
            holder->addChild(picture);
            // The callback holds its own reference to the picture, which keeps it valid until it
            // is removed even if the holder has let go of it.
            runAction(
                engine::Sequence::make(engine::DelayTime::create(seconds(a, "duration") + CompletionDelay),
                                       engine::CallFunc::create([this, picture] {
                                           isActionRunning = false;
                                           // This very picture: a later list may reuse its tag.
                                           picture->removeFromParent();
                                       })));
        }
    }
}
