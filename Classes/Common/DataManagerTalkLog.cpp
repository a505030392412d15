// The chat threads: one property-list file per character in the writable folder.
#include <algorithm>
#include <string>
#include <vector>

#include <cstdio>
#include <cstdlib>

#include "Common/DataManager.h"
#include "Common/TalkThread.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

namespace common {

namespace {
constexpr int kMaxPosts = 50;

struct ThreadFile {
    engine::ValueMap thread;
    bool damaged = false;  // the file exists but is not a readable thread
};

// A missing file is an empty thread; an unreadable one reads as empty too, and says so.
ThreadFile readThreadFile(const std::string& path) {
    auto text = engine::FileUtils::getInstance().readFile(path);
    if (!text) return {};
    engine::plist::ParseResult parsed = engine::plist::parse(*text, path);
    if (!parsed.ok() || parsed.value.getType() != engine::Value::Type::Map) {
        engine::log("トークログを読めません: %s", parsed.ok() ? path.c_str() : parsed.error.c_str());
        return {{}, true};
    }
    return {std::move(parsed.value.asValueMap()), false};
}

// A thread file that exists but cannot be read is kept beside the new one instead of being
// replaced, so a damaged save loses nothing that could still be recovered by hand.
void keepDamagedThread(const std::string& path) {
    auto& files = engine::FileUtils::getInstance();
    std::string aside = path + ".damaged";
    for (int n = 1; files.isFileExist(aside); ++n) aside = path + ".damaged." + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        engine::log("壊れたトークログを%sに退避しました", aside.c_str());
    }
}

// Replaced atomically: a kill during the write leaves the old thread or the new one.
bool writeThreadFile(const std::string& path, const engine::ValueMap& thread, bool damaged) {
    if (damaged) keepDamagedThread(path);
    if (!engine::FileUtils::getInstance().writeValueMapToFile(thread, path)) return false;
    engine::log("データを%sに書き出しました。", path.c_str());
    return true;
}
}  // namespace

std::string DataManager::getTalkLogPath(int charaId) {
    std::string path = engine::FileUtils::getInstance().getWritablePath() + "TalkLog" + std::to_string(charaId) + ".plist";
    engine::log("トークログのパス:%s", path.c_str());
    return path;
}

engine::ValueMap DataManager::getTalkLogMap(int charaId) {
    return readThreadFile(getTalkLogPath(charaId)).thread;
}

bool DataManager::writeTalkData(int charaId, const engine::ValueMap& map) {
    std::string path = getTalkLogPath(charaId);
    return writeThreadFile(path, map, readThreadFile(path).damaged);
}

bool DataManager::addTalkLog(int charaId, const engine::Value& postUser, const engine::Value& contents,
                             const engine::Value& postTimestamp, bool kidoku) {
    return appendTalkLog(charaId, postUser, contents, postTimestamp, kidoku) > 0;
}

int DataManager::appendTalkLog(int charaId, const engine::Value& postUser, const engine::Value& contents,
                               const engine::Value& postTimestamp, bool kidoku, engine::ValueMap* written) {
    std::string path = getTalkLogPath(charaId);
    ThreadFile file = readThreadFile(path);
    engine::ValueMap& thread = file.thread;
    // Normally the entry count is the highest key; a thread with gaps must not lose its newest.
    int n = std::max(static_cast<int>(thread.size()), highestTalkKey(thread));
    engine::Value stamp = postTimestamp;
    if (stamp.getType() == engine::Value::Type::Integer) stamp = engine::Value(nextTalkTime(thread, stamp.asInt()));
    engine::ValueMap record{{"post_user", postUser}, {"contents", contents}, {"post_timestamp", stamp}};
    if (kidoku) record["kidoku"] = engine::Value(true);
    int key = n + 1;
    thread[std::to_string(key)] = engine::Value(record);
    engine::log("post_chara:%s, contents:%s", postUser.asString().c_str(), contents.asString().c_str());
    if (key > kMaxPosts) {
        // Keep the newest 50, renumbered "1".."50" in their order.
        std::vector<int> keys;
        for (const auto& entry : thread)
            if (int k = talkKeyNumber(entry.first)) keys.push_back(k);
        std::sort(keys.begin(), keys.end());
        keys.erase(keys.begin(), keys.end() - std::min<std::ptrdiff_t>(kMaxPosts, keys.size()));
        engine::ValueMap kept;
        for (size_t i = 0; i < keys.size(); ++i) kept[std::to_string(i + 1)] = thread[std::to_string(keys[i])];
        thread = std::move(kept);
        key = static_cast<int>(keys.size());
    }
    if (!writeThreadFile(path, thread, file.damaged)) return 0;
    if (written) *written = std::move(thread);
    return key;
}

bool DataManager::isKidoku(int charaId, int timestamp) {
    engine::ValueMap thread = getTalkLogMap(charaId);
    for (const TalkPost& post : orderedTalkPosts(thread))
        if (engine::valueAt(*post.record, "post_timestamp").asInt() > timestamp &&
            engine::valueAt(*post.record, "post_user").asString() == "character")
            return true;
    return false;
}

int DataManager::getNotReadCount(int charaId) {
    engine::ValueMap thread = getTalkLogMap(charaId);
    if (thread.empty()) return 0;
    engine::log("id:%dキャラのかず", charaId);
    std::vector<TalkPost> posts = orderedTalkPosts(thread);
    int count = 0;
    for (auto post = posts.rbegin(); post != posts.rend() && !post->record->count("kidoku"); ++post) ++count;
    return count;
}

int DataManager::getAllNotReadCount() {
    int total = 0;
    for (int id = 1; id <= 5; ++id) total += getNotReadCount(id);
    return total;
}

}  // namespace common
