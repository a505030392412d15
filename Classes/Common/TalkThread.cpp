/*
 * Gives a chat thread, stored as a map with text keys, its numeric order, and derives the newest
 * post, the read marks and the next post's time from it. Every key goes through talkKeyNumber(),
 * where 0 means "not a post key". The returned posts point into the thread they were made from, so
 * that map must outlive them unchanged.
 */
#include "Common/TalkThread.h"

#include <algorithm>
#include <string>

namespace common {

namespace {
constexpr int HighestKey = 1000000;
}

int talkKeyNumber(const std::string& key) {
    // Seven characters are enough for 1000000 and keep n far from overflowing. Refusing a leading
    // zero means that "7" and "07" cannot both stand for post 7.
    if (key.empty() || key.size() > 7 || key[0] == '0') return 0;
    int n = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n <= HighestKey ? n : 0;
}

std::vector<TalkPost> orderedTalkPosts(const engine::ValueMap& thread) {
    std::vector<TalkPost> posts;
    posts.reserve(thread.size());
    for (const auto& entry : thread) {
        int key = talkKeyNumber(entry.first);
        if (key > 0 && entry.second.getType() == engine::Value::Type::Map)
            posts.push_back({key, &entry.second.asValueMap()});
    }
    std::sort(posts.begin(), posts.end(), [](const TalkPost& a, const TalkPost& b) { return a.key < b.key; });
    return posts;
}

TalkPost newestTalkPost(const engine::ValueMap& thread) {
    TalkPost newest;
    for (const auto& entry : thread) {
        int key = talkKeyNumber(entry.first);
        // The key starts at 0, so this comparison also drops keys that are not valid.
        if (key > newest.key && entry.second.getType() == engine::Value::Type::Map)
            newest = {key, &entry.second.asValueMap()};
    }
    return newest;
}

std::vector<bool> talkReadMarks(const std::vector<TalkPost>& posts) {
    std::vector<bool> marks(posts.size(), false);
    bool answered = false;
    // Going from the newest post back, one flag is enough to know whether a character post comes
    // later. For player, character, player the marks are true, false, false.
    for (size_t i = posts.size(); i-- > 0;) {
        bool player = engine::valueAt(*posts[i].record, "post_user").asString() == "player";
        if (!player) answered = true;
        marks[i] = player && answered;
    }
    return marks;
}

int highestTalkKey(const engine::ValueMap& thread) {
    int highest = 0;
    for (const auto& entry : thread) highest = std::max(highest, talkKeyNumber(entry.first));
    return highest;
}

int nextTalkTime(const engine::ValueMap& thread, int now) {
    TalkPost newest = newestTalkPost(thread);
    if (!newest.record) return now;
    // With the newest post at 500 and the clock at 300, the result is 500.
    return std::max(now, engine::valueAt(*newest.record, "post_timestamp").asInt());
}

}  // namespace common
