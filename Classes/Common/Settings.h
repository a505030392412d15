#pragma once

#include <string>

#include "engine/base/Value.h"

namespace common {

// Settings of the build: ad-network keys and spot ids, the ad-configuration service and its
// credentials, store and share links, the game's title, the host's class names. They live in
// "settings.plist" in the content folder; a "settings.plist" in the data folder overrides
// single keys. No key, password or link is written in code, and none is ever logged.
class Settings {
public:
    static Settings& getInstance();

    // Reads the files again (start-up calls it once; tests after changing the files).
    void reload();
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    // Replaces one value for this run (tests, tools); not written anywhere.
    void set(const std::string& key, const std::string& value);

private:
    Settings();
    engine::ValueMap values_;
};

}  // namespace common
