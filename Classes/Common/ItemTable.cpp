/*
 * Looks up entry values so that a missing name is logged and read as Null, and callers need no
 * check of their own.
 */
#include "Common/ItemTable.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace common {

engine::ValueVector ItemTable::entries() {
    return engine::FileUtils::getInstance().getValueVectorFromFile(Path);
}

const engine::Value& ItemTable::value(const engine::ValueMap& item, const char* name) {
    auto it = item.find(name);
    // The reference points into `item`, so it holds only while that map lives.
    if (it != item.end()) return it->second;
    auto key = item.find("key");
    engine::log("Item.plist: the item \"%s\" has no \"%s\"",
                key != item.end() ? key->second.asString().c_str() : "?", name);
    return engine::Value::Null;
}

}  // namespace common
