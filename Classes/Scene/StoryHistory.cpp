/*
 * Records shown lines and chosen answers as compact references, and turns them into panel rows on
 * demand. Consecutive lines of one set merge into a single run, while an answer closes the run so
 * the order survives. toText and fromText carry the records to and from storage, and rows resolves
 * them against the story file it is given.
 */
#include "Scene/StoryHistory.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace {
using engine::valueAt;
using engine::ValueMap;

// The whole string must be a number: "12x", an empty string and a value too large for int all
// fail.
bool parseInt(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    // An empty field in the middle is kept, but one after a last tab is not, so "L", set, "3" and
    // a final tab give three fields.
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) out.push_back(field);
    return out;
}

// Gives null unless the entry is a map. The pointer must not outlive storyFile.
const ValueMap* entryOf(const ValueMap& storyFile, const std::string& set, int line) {
    const engine::Value& e = valueAt(valueAt(storyFile, set).asValueMap(), std::to_string(line));
    return e.getType() == engine::Value::Type::Map ? &e.asValueMap() : nullptr;
}
}  // namespace

void StoryHistory::addLine(const std::string& set, int line) {
    if (!records_.empty()) {
        Record& last = records_.back();
        if (!last.answer && last.set == set && line == last.last) return;
        if (!last.answer && last.set == set && line == last.last + 1) {
            last.last = line;
            return;
        }
    }
    records_.push_back({false, set, line, line});
}

void StoryHistory::addAnswer(const std::string& set, int line, int answer) {
    records_.push_back({true, set, line, answer});
}

// Set names must hold no tab or newline, as nothing is escaped.
std::string StoryHistory::toText() const {
    std::string text;
    for (const Record& r : records_) {
        text += r.answer ? "A\t" : "L\t";
        text += r.set + "\t" + std::to_string(r.first) + "\t" + std::to_string(r.last) + "\n";
    }
    return text;
}

StoryHistory StoryHistory::fromText(const std::string& text) {
    StoryHistory history;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f = fields(line);
        Record r;
        // The field count is tested first, so the indexing after it stays in range.
        if (f.size() != 4 || (f[0] != "L" && f[0] != "A") || f[1].empty() || !parseInt(f[2], r.first) ||
            !parseInt(f[3], r.last) || r.first < 1 || r.last < 1)
            continue;
        r.answer = f[0] == "A";
        r.set = f[1];
        // Only a run needs last >= first; an answer's tag may well be smaller than its entry
        // number.
        if (!r.answer && r.last < r.first) continue;
        history.records_.push_back(r);
    }
    return history;
}

std::vector<StoryHistory::Row> StoryHistory::rows(const ValueMap& storyFile) const {
    std::vector<Row> out;
    for (const Record& r : records_) {
        if (r.answer) {
            const ValueMap* e = entryOf(storyFile, r.set, r.first);
            if (!e) continue;
            const ValueMap& q = valueAt(valueAt(*e, "questions").asValueMap(), std::to_string(r.last)).asValueMap();
            if (!q.empty()) out.push_back({"", valueAt(q, "text").asString(), true});
            continue;
        }
        // A damaged record must not run past the set's entries.
        const int last = std::min(r.last, static_cast<int>(valueAt(storyFile, r.set).asValueMap().size()));
        // A record 3..900 in a set of 40 entries stops at 40, and a number without an entry is
        // passed over.
        for (int n = r.first; n <= last; ++n)
            if (const ValueMap* e = entryOf(storyFile, r.set, n))
                out.push_back({valueAt(*e, "name").asString(), valueAt(*e, "contents").asString(), false});
    }
    return out;
}
