/*
 * Answers the screens' questions about the first-run tutorial. The end flag is read straight from
 * the key-value store, while the step, the prologue's story number and the money come through
 * DataManager. Screen and job follow from the step number alone, and the first date's price is
 * looked up in the character table on each call.
 */
#include "Common/TutorialProgress.h"

#include "Common/DataManager.h"
#include "Common/StoreKeys.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/store/KeyValueStore.h"

namespace common {

namespace {
constexpr int PrologueCharacter = 0;
}  // namespace

bool TutorialProgress::isComplete() {
    return engine::KeyValueStore::getInstance().getBoolForKey(keys::TutorialEnd, false);
}

void TutorialProgress::setComplete() {
    auto& store = engine::KeyValueStore::getInstance();
    store.setBoolForKey(keys::TutorialEnd, true);
}

bool TutorialProgress::isPrologueSeen() {
    return DataManager::getInstance().getStoryNo(PrologueCharacter) > 1;
}

int TutorialProgress::step() { return DataManager::getInstance().getTutorialNo(); }

// Steps 1, 5 and 8 belong to the menu, those from 9 on to the room, and the rest, such as 3 or 6,
// to a job.
TutorialProgress::Screen TutorialProgress::screenOf(int step) {
    if (step == FirstJobStep || step == SecondJobStep || step == RoomStep) return Screen::Menu;
    if (step > RoomStep) return Screen::Room;
    return Screen::Job;
}

int TutorialProgress::jobOf(int step) { return step < SecondJobStep ? 1 : 2; }

std::optional<int> TutorialProgress::firstDatePrice() {
    engine::ValueMap characters =
        engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Character.plist");
    const engine::Value& first = engine::valueAt(characters, "1");
    // Each level is entered only if it is a dictionary, with Null standing in otherwise, so a
    // table damaged at either level ends at the number test below.
    const engine::Value& prices =
        first.getType() == engine::Value::Type::Map ? engine::valueAt(first.asValueMap(), "needMoney")
                                                    : engine::Value::Null;
    const engine::Value& price =
        prices.getType() == engine::Value::Type::Map ? engine::valueAt(prices.asValueMap(), "1")
                                                     : engine::Value::Null;
    if (!price.isNumber()) {
        engine::log("gameInfos/Character.plist: 1 has no \"needMoney/1\"");
        return std::nullopt;
    }
    return price.asInt();
}

// An unknown price counts as payable, so a table without one does not leave the answer at no
// however much is earned.
bool TutorialProgress::canPayFirstDate() {
    std::optional<int> price = firstDatePrice();
    return !price || DataManager::getInstance().getMoney() >= *price;
}

}  // namespace common
