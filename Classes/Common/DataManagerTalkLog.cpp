// The chat threads: one property-list file per character in the writable folder.
#include <algorithm>
#include <string>

#include <cstdio>
#include <cstdlib>

#include "Common/DataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

namespace common {

namespace {
constexpr int kMaxPosts = 50;

// The highest decimal key of a thread; with gaps it may exceed the number of entries.
int highestKey(const engine::ValueMap& thread) {
    int highest = 0;
    for (const auto& [key, value] : thread) {
        char* end = nullptr;
        long k = std::strtol(key.c_str(), &end, 10);
        if (end && *end == '\0' && k > highest && k <= 1000000) highest = static_cast<int>(k);
    }
    return highest;
}

// A thread file that exists but cannot be read is kept beside the new one instead of being
// replaced, so a damaged save loses nothing that could still be recovered by hand.
void keepDamagedThread(const std::string& path) {
    auto& files = engine::FileUtils::getInstance();
    auto text = files.readFile(path);
    if (!text || engine::plist::parse(*text, path).ok()) return;
    std::string aside = path + ".damaged";
    for (int n = 1; files.isFileExist(aside); ++n) aside = path + ".damaged." + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        engine::log("壊れたトークログを%sに退避しました", aside.c_str());
    }
}
}  // namespace

std::string DataManager::getTalkLogPath(int charaId) {
    std::string path = engine::FileUtils::getInstance().getWritablePath() + "TalkLog" + std::to_string(charaId) + ".plist";
    engine::log("トークログのパス:%s", path.c_str());
    return path;
}

engine::ValueMap DataManager::getTalkLogMap(int charaId) {
    std::string path = getTalkLogPath(charaId);
    auto& files = engine::FileUtils::getInstance();
    if (!files.isFileExist(path)) return {};
    return files.getValueMapFromFile(path);
}

bool DataManager::writeTalkData(int charaId, const engine::ValueMap& map) {
    std::string path = getTalkLogPath(charaId);
    keepDamagedThread(path);
    // Replaced atomically: a kill during the write leaves the old thread or the new one.
    if (!engine::FileUtils::getInstance().writeValueMapToFile(map, path)) return false;
    engine::log("データを%sに書き出しました。", path.c_str());
    return true;
}

bool DataManager::addTalkLog(int charaId, const engine::Value& postUser, const engine::Value& contents,
                             const engine::Value& postTimestamp, bool kidoku) {
    engine::ValueMap thread = getTalkLogMap(charaId);
    // Normally the entry count is the highest key; a thread with gaps must not lose its newest.
    int n = std::max(static_cast<int>(thread.size()), highestKey(thread));
    engine::ValueMap record{{"post_user", postUser}, {"contents", contents}, {"post_timestamp", postTimestamp}};
    if (kidoku) record["kidoku"] = engine::Value(true);
    thread[std::to_string(n + 1)] = engine::Value(record);
    engine::log("post_chara:%s, contents:%s", postUser.asString().c_str(), contents.asString().c_str());
    if (n + 1 > kMaxPosts) {
        // Keep the newest 50, renumbered "1".."50".
        engine::ValueMap kept;
        for (int k = kMaxPosts; k >= 1; --k) {
            std::string old = std::to_string(n + 1 - kMaxPosts + k);
            auto it = thread.find(old);
            if (it != thread.end()) kept[std::to_string(k)] = it->second;
        }
        thread = std::move(kept);
    }
    return writeTalkData(charaId, thread);
}

bool DataManager::isKidoku(int charaId, int timestamp) {
    engine::ValueMap thread = getTalkLogMap(charaId);
    for (int k = static_cast<int>(thread.size()); k >= 1; --k) {
        auto it = thread.find(std::to_string(k));
        if (it == thread.end()) continue;
        const auto& post = it->second.asValueMap();
        if (engine::valueAt(post, "post_timestamp").asInt() > timestamp &&
            engine::valueAt(post, "post_user").asString() == "character")
            return true;
    }
    return false;
}

int DataManager::getNotReadCount(int charaId) {
    engine::ValueMap thread = getTalkLogMap(charaId);
    if (thread.empty()) return 0;
    engine::log("id:%dキャラのかず", charaId);
    int count = 0;
    for (int k = static_cast<int>(thread.size()); k >= 1; --k) {
        auto it = thread.find(std::to_string(k));
        if (it == thread.end()) continue;
        if (it->second.asValueMap().count("kidoku")) break;
        ++count;
    }
    return count;
}

int DataManager::getAllNotReadCount() {
    int total = 0;
    for (int id = 1; id <= 5; ++id) total += getNotReadCount(id);
    return total;
}

}  // namespace common
