#pragma once

#include "engine/base/Value.h"

namespace common {

// The item table, gameInfos/Item.plist: one entry per item, in the order the lists show them.
// The rows, the dialogs and the job screen all read their items through here, so a missing
// value is reported the same way wherever it is met.
class ItemTable {
public:
    static constexpr const char* Path = "gameInfos/Item.plist";

    // Every entry, read afresh (content may be replaced while the game runs in tests and mods).
    static engine::ValueVector entries();

    static bool has(const engine::ValueMap& item, const char* name) { return item.find(name) != item.end(); }
    // A required value of an entry; a missing one is a content error (logged) and reads as
    // nothing.
    static const engine::Value& value(const engine::ValueMap& item, const char* name);
    static bool isPresent(const engine::ValueMap& item) {
        return value(item, "itemType").asString() == "present";
    }
    static bool isTraining(const engine::ValueMap& item) {
        return value(item, "itemType").asString() == "training";
    }
};

}  // namespace common
