/*
 * Gives typed access to single flags and counters in the one shared key-value store. Each getter
 * names the value that stands for "nothing stored yet", and each setter overwrites the entry
 * directly. Nothing is cached here, so a getter asks the store on every call.
 */
#include "Common/StoredFlags.h"

#include <algorithm>

#include "Common/StoreKeys.h"
#include "engine/store/KeyValueStore.h"

namespace common {

namespace {
engine::KeyValueStore& store() {
    return engine::KeyValueStore::getInstance();
}

void setBool(const char* key, bool value) {
    store().setBoolForKey(key, value);
}
}  // namespace

bool StoredFlags::isPelloraLoaded() {
    return store().getBoolForKey(keys::PelloraLoaded, false);
}
void StoredFlags::setPelloraLoaded(bool loaded) {
    setBool(keys::PelloraLoaded, loaded);
}

bool StoredFlags::isReviewGrant() {
    return store().getBoolForKey(keys::ReviewGrant, false);
}
void StoredFlags::setReviewGrant(bool granted) {
    setBool(keys::ReviewGrant, granted);
}

bool StoredFlags::isHelpCharaDetailFirstView() {
    return store().getBoolForKey(keys::HelpCharaDetailFirstView, false);
}
void StoredFlags::setHelpCharaDetailFirstView(bool viewed) {
    setBool(keys::HelpCharaDetailFirstView, viewed);
}

bool StoredFlags::isItemListFirstView() {
    return store().getBoolForKey(keys::ItemListFirstView, false);
}
void StoredFlags::setItemListFirstView(bool viewed) {
    setBool(keys::ItemListFirstView, viewed);
}

// The range is enforced on reading, not on writing: a stored 0 comes back as 1 and a stored 80 as
// 50. Without a stored count a full round is left.
int StoredFlags::getAttractCount() {
    return std::clamp(store().getIntegerForKey(keys::TrainingAttractCount, AttractUses), 1, AttractUses);
}
void StoredFlags::setAttractCount(int count) {
    store().setIntegerForKey(keys::TrainingAttractCount, count);
}

// Every spot has an entry of its own: spot "a" is kept under "imobile_spot_a".
int StoredFlags::getImobileSpotViewId(const std::string& spot) {
    return store().getIntegerForKey(keys::ImobileSpot + spot, 0);
}
void StoredFlags::setImobileSpotViewId(const std::string& spot, int id) {
    store().setIntegerForKey(keys::ImobileSpot + spot, id);
}

}  // namespace common
