// The place of a date under way, under eight keys of the form "story_place_%s_chara_%d_story_%d"
// (the part, the character id, the story number): "set" (string), "line" (int), "closeness"
// (int), "bgm", "bg", "stage", "ending", "history" (strings). docs/architecture.md lists them.
#include <algorithm>
#include <string>

#include "Common/DataManager.h"
#include "engine/store/KeyValueStore.h"

namespace common {

namespace {
const char* const Parts[] = {"set", "line", "closeness", "bgm", "bg", "stage", "ending", "history"};

std::string placeKey(const char* part, int chara, int story) {
    return std::string("story_place_") + part + "_chara_" + std::to_string(chara) + "_story_" +
           std::to_string(story);
}
}  // namespace

StoryPlace DataManager::getStoryPlace(int chara, int story) {
    StoryPlace place;
    place.textSet = store_.getStringForKey(placeKey("set", chara, story));
    place.line = std::max(store_.getIntegerForKey(placeKey("line", chara, story), 0), 0);
    // No date's answers can move closeness further than its whole range.
    place.closenessGiven =
        std::clamp(store_.getIntegerForKey(placeKey("closeness", chara, story), 0), -MaxCloseness, MaxCloseness);
    place.bgm = store_.getStringForKey(placeKey("bgm", chara, story));
    place.background = store_.getStringForKey(placeKey("bg", chara, story));
    place.stage = store_.getStringForKey(placeKey("stage", chara, story));
    place.endingKey = store_.getStringForKey(placeKey("ending", chara, story));
    place.history = store_.getStringForKey(placeKey("history", chara, story));
    return place;
}

void DataManager::setStoryPlace(int chara, int story, const StoryPlace& place) {
    store_.commitTogether([&] {
        store_.setStringForKey(placeKey("set", chara, story), place.textSet);
        store_.setIntegerForKey(placeKey("line", chara, story), place.line);
        store_.setIntegerForKey(placeKey("closeness", chara, story), place.closenessGiven);
        store_.setStringForKey(placeKey("bgm", chara, story), place.bgm);
        store_.setStringForKey(placeKey("bg", chara, story), place.background);
        store_.setStringForKey(placeKey("stage", chara, story), place.stage);
        store_.setStringForKey(placeKey("ending", chara, story), place.endingKey);
        store_.setStringForKey(placeKey("history", chara, story), place.history);
    });
}

void DataManager::clearStoryPlace(int chara, int story) {
    store_.commitTogether([&] {
        for (const char* part : Parts) store_.deleteValueForKey(placeKey(part, chara, story));
    });
}

void DataManager::commitTogether(const std::function<void()>& writes) {
    store_.commitTogether(writes);
}

}  // namespace common
