#pragma once

#include <vector>

#include "engine/base/Value.h"

namespace common {

// One post of a chat thread with the key it is stored under.
struct TalkPost {
    int key = 0;
    const engine::ValueMap* record = nullptr;
};

// How every reader of a chat thread sees it, so the list, the thread, the badges and the next
// post's key agree on which post is the newest even when a damaged or hand-edited file has gaps
// in its keys: posts are ordered by their decimal key, oldest first, and entries whose key is
// not plain decimal text or whose value is not a post record are left out.
std::vector<TalkPost> orderedTalkPosts(const engine::ValueMap& thread);

// The post with the highest key; a null record for a thread without posts.
TalkPost newestTalkPost(const engine::ValueMap& thread);

// For each post, whether it is a player post that a character post follows (its read mark).
std::vector<bool> talkReadMarks(const std::vector<TalkPost>& posts);

// The highest decimal key of a thread (also of entries that are not post records), 0 when none.
int highestTalkKey(const engine::ValueMap& thread);

// The decimal key as a number: no sign, no leading zero, at most 1,000,000; 0 otherwise.
int talkKeyNumber(const std::string& key);

// The time a new post may carry: never before the newest post's, so times in a thread never
// go backwards, whatever the clock did.
int nextTalkTime(const engine::ValueMap& thread, int now);

}  // namespace common
