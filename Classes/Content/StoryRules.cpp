/*
 * Checks the story files in two passes that complete each other. check goes through each member's
 * file set by set and hands each numbered entry to StoryEntryRules, with the facts gathered once
 * beforehand. followDates then walks from the first set of each date, and of the prologue, along
 * the sets that answers, endings and next keys name, since the name of a default set depends on
 * which date reached the question. A table that cannot be read is skipped in both passes.
 */
#include "Content/StoryRules.h"

#include <deque>
#include <set>
#include <tuple>

#include "Content/CharacterRules.h"

namespace content {

namespace {

constexpr int Members = 5;
constexpr int Dates = 5;
const char* const Prologue = "TUTORIAL";

// A text set as one date plays it: the member and date decide the default sets' names.
struct Visit {
    std::string set;
    int chara;
    int story;
    // All three fields count, because a set shared by two dates must be walked once for each: its
    // first answer without nextKey leads to "1_1_1" in one and "1_2_1" in the other.
    bool operator<(const Visit& o) const {
        return std::tie(set, chara, story) < std::tie(o.set, o.chara, o.story);
    }
};

// Compares the keys as numbers, so entry 10 comes after entry 9, which an order by text would turn
// round. With no numbered key the result is 0.
int lastEntry(const engine::ValueMap& set) {
    int last = 0;
    for (const auto& [key, v] : set) {
        (void)v;
        last = std::max(last, TableEntry::decimalKey(key));
    }
    return last;
}

// An answer on an entry with "endings" goes to the chosen ending's set when it exists; an
// ending of threshold 0 or less is always chosen, so no default set is needed then.
bool endingAlwaysFollows(const engine::ValueMap& entry, const engine::ValueMap& sets) {
    for (const auto& [k, e] : engine::valueAt(entry, "endings").asValueMap()) {
        (void)k;
        const engine::ValueMap& ending = e.asValueMap();
        const engine::Value& threshold = engine::valueAt(ending, "closeness");
        // isNumber comes first, so that an ending without a numeric closeness is never taken for a
        // threshold of 0. With thresholds 80 and 0, the second is met by any closeness, and it is
        // enough that its set exists.
        if (threshold.isNumber() && threshold.asInt() <= 0 &&
            sets.count(engine::valueAt(ending, "endingKey").asString()))
            return true;
    }
    return false;
}

// Walks the sets each date reaches, reporting the default sets that are missing.
void followDates(ContentContext& context) {
    std::set<Visit> seen;
    std::deque<std::pair<Visit, std::string>> queue;  // with the story file
    for (int c = 1; c <= Members; ++c)
        for (int s = 1; s <= Dates; ++s)
            queue.push_back(
                {{std::to_string(c) + "_" + std::to_string(s), c, s}, CharacterRules::storyFile(c)});
    // Member 0 and date 0 stand for the prologue, so its first answer without nextKey leads to
    // "0_0_1".
    queue.push_back({{Prologue, 0, 0}, CharacterRules::storyFile(0)});
    while (!queue.empty()) {
        // Named copies, not a structured binding: the lambda below captures them.
        const Visit visit = queue.front().first;
        const std::string file = queue.front().second;
        queue.pop_front();
        // Keeps the walk finite: sets may lead back to each other, and a visit made before is
        // dropped.
        if (!seen.insert(visit).second) continue;
        const engine::Value* root = context.files.table(file, engine::Value::Type::Map);
        if (!root) continue;
        const engine::ValueMap& sets = root->asValueMap();
        const engine::Value& setValue = engine::valueAt(sets, visit.set);
        if (setValue.getType() != engine::Value::Type::Map) continue;
        const engine::ValueMap& set = setValue.asValueMap();
        // Passes the member and date on to the next set. A name that is not in the file is dropped
        // silently, since reporting such names is the work of StoryEntryRules.
        auto follow = [&](const std::string& next) {
            if (sets.count(next)) queue.push_back({{next, visit.chara, visit.story}, file});
        };
        // The links of each entry are followed, although endings and nextTextKey are read only on
        // the last one, so the walk can cover more sets than a date plays.
        for (const auto& [number, entryValue] : set) {
            (void)number;
            const engine::ValueMap& entry = entryValue.asValueMap();
            for (const auto& [q, question] : engine::valueAt(entry, "questions").asValueMap()) {
                (void)q;
                follow(engine::valueAt(question.asValueMap(), "nextKey").asString());
            }
            for (const auto& [k, ending] : engine::valueAt(entry, "endings").asValueMap()) {
                (void)k;
                follow(engine::valueAt(ending.asValueMap(), "endingKey").asString());
            }
            follow(engine::valueAt(entry, "nextTextKey").asString());
        }
        int last = lastEntry(set);
        const engine::ValueMap& entry = engine::valueAt(set, std::to_string(last)).asValueMap();
        if (!entry.count("questions") || endingAlwaysFollows(entry, sets)) continue;
        TableEntry questions(context.report, file, visit.set + "/" + std::to_string(last) + "/questions",
                             engine::valueAt(entry, "questions"));
        for (const auto& [q, question] : questions.map()) {
            int answer = TableEntry::decimalKey(q);
            if (answer < 1 || question.asValueMap().count("nextKey")) continue;
            // The visit keeps its member and date, so answer 2 inside "2_3_1" leads to "2_3_2" and
            // not to a longer name.
            std::string next = StoryRules::defaultSetKey(visit.chara, visit.story, answer);
            if (sets.count(next)) {
                follow(next);
                continue;
            }
            questions.problem(
                q, "has no nextKey, and the text set " + quote(next) +
                       " that follows this answer without one is missing (reached from " +
                       (visit.chara == 0 ? std::string(Prologue)
                                         : std::to_string(visit.chara) + "_" + std::to_string(visit.story)) +
                       ")");
        }
    }
}

}  // namespace

std::string StoryRules::defaultSetKey(int chara, int story, int answer) {
    return std::to_string(chara) + "_" + std::to_string(story) + "_" + std::to_string(answer);
}

// The pointers in the result borrow from the context's table and layout, so the facts must not
// outlive the context.
StoryFacts StoryRules::gatherFacts(ContentContext& context) {
    StoryFacts facts;
    if (const engine::Value* characters =
            context.files.table("gameInfos/Character.plist", engine::Value::Type::Map)) {
        const engine::Value& expressions = engine::valueAt(characters->asValueMap(), "facialAxpression");
        if (expressions.getType() == engine::Value::Type::Map) {
            facts.expressions = &expressions.asValueMap();
            // Only the atlases of the members on stage are loaded, and an effect picture may show
            // beside any of them: its atlas must be one that every member lists.
            bool first = true;
            for (const auto& [id, member] : *facts.expressions) {
                (void)id;
                std::set<std::string> own;
                for (const auto& atlas : engine::valueAt(member.asValueMap(), "plistFiles").asValueVector())
                    own.insert(atlas.asString());
                // The first member fills the list and each later one strikes out what it lacks:
                // {a, b} and then {b, c} leave b. The flag is needed because an empty list can
                // also mean that nothing is shared.
                if (first)
                    facts.effectAtlases.assign(own.begin(), own.end());
                else
                    std::erase_if(facts.effectAtlases, [&own](const std::string& a) { return !own.count(a); });
                first = false;
            }
        }
    }
    if (const ReadLayout* layout = context.layout("StoryScene")) {
        facts.timelines = layout->timelines.get();
        // Answer i is the child of frameChoice with tag i.
        if (engine::Node* frame = findMember(layout->root.get(), "frameChoice")) {
            // Starts from 0 to tell a frame without buttons from a frame not found, which stays
            // -1. Counting stops at the first gap: tags 1, 2 and 4 give 2.
            facts.answerButtons = 0;
            while (frame->getChildByTag(facts.answerButtons + 1)) ++facts.answerButtons;
        }
    }
    return facts;
}

void StoryRules::check(ContentContext& context) {
    StoryFacts facts = gatherFacts(context);
    for (int c = 1; c <= Members; ++c) {
        const std::string file = CharacterRules::storyFile(c);
        const engine::Value* root = context.files.table(file, engine::Value::Type::Map);
        if (!root) continue;
        TableEntry story(context.report, file, "", *root);
        const engine::ValueMap& sets = story.map();
        for (int s = 1; s <= Dates; ++s) {
            std::string first = std::to_string(c) + "_" + std::to_string(s);
            if (!sets.count(first))
                story.problem(first, "missing: date " + std::to_string(s) + " of member " +
                                         std::to_string(c) + " starts with this text set");
        }
        if (c == 1 && !sets.count(Prologue))
            story.problem(Prologue, "missing: the first run plays the prologue");
        // Goes through all sets of the file, also those that no date reaches.
        for (const auto& [key, v] : sets) {
            (void)v;
            TableEntry set = story.child(key);
            if (!set.isMap()) {
                set.problem(
                    "", "is " + TableEntry::typeName(set.value()) + ", expected a text set (a dictionary)");
                continue;
            }
            std::vector<int> numbers = set.numbered(set.map(), "the entries");
            if (numbers.empty()) set.problem("", "has no entry: the story ends as soon as it gets here");
            for (int n : numbers)
                StoryEntryRules::check(context, facts, set.child(std::to_string(n)), n == numbers.back(),
                                       sets);
        }
    }
    followDates(context);
}

}  // namespace content
