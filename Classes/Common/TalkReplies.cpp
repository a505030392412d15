/*
 * Decides which texts of a reply pool a member may send: availableReplies() walks the numbered
 * entries, readReplyLine() decodes each one, and lines still waiting for a date are dropped.
 */
#include "Common/TalkReplies.h"

namespace common {

std::optional<ReplyLine> readReplyLine(const engine::Value& line) {
    if (line.getType() == engine::Value::Type::String) return ReplyLine{line.asString(), 0};
    if (line.getType() != engine::Value::Type::Map) return std::nullopt;
    const engine::ValueMap& entry = line.asValueMap();
    const engine::Value& text = engine::valueAt(entry, "text");
    if (text.getType() != engine::Value::Type::String) return std::nullopt;
    const engine::Value& after = engine::valueAt(entry, "afterStory");
    return ReplyLine{text.asString(), after.isNull() ? 0 : after.asInt()};
}

std::vector<std::string> availableReplies(const engine::ValueMap& pool, int datesFinished) {
    std::vector<std::string> lines;
    for (int n = 1;; ++n) {
        // Looking the keys up by number gives the order 1, 2, 10, however the map itself is
        // ordered.
        auto it = pool.find(std::to_string(n));
        if (it == pool.end()) break;
        std::optional<ReplyLine> line = readReplyLine(it->second);
        // An unreadable entry is skipped and the walk goes on; only a missing number ends it.
        if (line && line->afterStory <= datesFinished) lines.push_back(std::move(line->text));
    }
    return lines;
}

}  // namespace common
