/*
 * Keeps all settings in one map filled in two passes, the content file first and the writable one
 * over it. The getters read only that map and fall back to the caller's default for an absent key.
 */
#include "Common/Settings.h"

#include "engine/platform/FileUtils.h"

namespace common {

Settings& Settings::getInstance() {
    static Settings* instance = new Settings();
    return *instance;
}

Settings::Settings() { reload(); }

void Settings::reload() {
    auto& files = engine::FileUtils::getInstance();
    // Starting from a new map also drops the values given through set().
    values_ = files.isFileExist("settings.plist") ? files.getValueMapFromFile("settings.plist") : engine::ValueMap{};
    std::string local = files.getWritablePath() + "settings.plist";
    if (files.isFileExist(local))
        for (auto& [k, v] : files.getValueMapFromFile(local)) values_[k] = v;
}

std::string Settings::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.asString();
}

int Settings::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.asInt();
}

void Settings::set(const std::string& key, const std::string& value) { values_[key] = engine::Value(value); }

}  // namespace common
