/*
 * Checks the character and chat tables of the game's content and reports what the game could not
 * use, going on after a problem so that one run shows many. check() runs three passes, and each
 * fetches its own table and returns early when it cannot be had. TableEntry carries the report,
 * the file and the path down into nested entries, so a message names the exact place. Story files
 * are consulted for the endings, to see that the text set that opens a still exists and is led to.
 */
#include "Content/CharacterRules.h"

#include "Content/TableEntry.h"

namespace content {

namespace {

const char* const CharacterTable = "gameInfos/Character.plist";
const char* const TalkTable = "gameInfos/Talk.plist";
const char* const TalkAtlas = "atlases/Talk/talk.plist";
// The limit 5 is also written out in several messages and in storyFile(), so a change of either
// constant has to be carried there too.
constexpr int Members = 5;
constexpr int Dates = 5;
// A date price far above anything the jobs pay for, and the most openings a rule may wait for.
constexpr int MaxPrice = 100000000;
constexpr int MaxOpenings = 99;

// {"storyNo", "count"}: a story number and how often it must have been opened.
void checkStoryCount(const TableEntry& owner, const std::string& key, Need need) {
    // Without a dictionary the fields inside are not looked at, so a missing rule does not bring
    // further messages about its parts.
    if (!owner.dict(key, need)) return;
    TableEntry rule = owner.child(key);
    // Story numbers 1 and 5 pass, 0 and 6 are reported. When no integer can be read there is
    // nothing to compare, and the range test is skipped.
    if (auto story = rule.integer("storyNo"); story && (*story < 1 || *story > Dates))
        rule.problem("storyNo", "is " + std::to_string(*story) + ": dates are numbered 1 to 5");
    rule.integerIn("count", 0, MaxOpenings, "how often the date must have been opened");
}

// Also true when the story file cannot be had, since otherwise each ending that names a set in it
// would be reported as well.
bool storyHasSet(ContentContext& context, int charaId, const std::string& key) {
    const engine::Value* story =
        context.files.table(CharacterRules::storyFile(charaId), engine::Value::Type::Map);
    return !story || story->asValueMap().count(key);
}

// Whether any answer, ending or set end of the member's story file leads to the text set.
bool storyLeadsTo(ContentContext& context, int charaId, const std::string& key) {
    const engine::Value* story =
        context.files.table(CharacterRules::storyFile(charaId), engine::Value::Type::Map);
    if (!story) return true;  // the missing file is reported on its own
    // A depth-first walk with its own list in place of recursion. The list holds pointers into the
    // story's values, so nothing is copied, and the order of the visit does not matter because one
    // match settles the answer.
    std::vector<const engine::Value*> pending{story};
    while (!pending.empty()) {
        const engine::Value* v = pending.back();
        pending.pop_back();
        if (v->getType() == engine::Value::Type::Vector)
            for (const auto& e : v->asValueVector()) pending.push_back(&e);
        if (v->getType() != engine::Value::Type::Map) continue;
        for (const auto& [k, e] : v->asValueMap()) {
            // The three keys count at any depth of the file, but only with a text as value.
            // Whatever does not match is queued and searched in turn, which is how nested answers
            // and endings are reached.
            if ((k == "endingKey" || k == "nextKey" || k == "nextTextKey") &&
                e.getType() == engine::Value::Type::String && e.asString() == key)
                return true;
            pending.push_back(&e);
        }
    }
    return false;
}

// Goes through the dates 1 to 5 of one member. A price is either a number or the word "auto",
// which refers to the shared table: "auto" for date 3 needs an entry "3" in autoTable.
void checkPrices(ContentContext& context, const TableEntry& member, int id, const TableEntry& autoTable) {
    if (!member.dict("needMoney")) return;
    TableEntry prices = member.child("needMoney");
    for (int s = 1; s <= Dates; ++s) {
        const std::string date = std::to_string(s);
        // The raw value is fetched first because both a text and a number are valid here, and the
        // type decides which rules apply.
        const engine::Value* price = prices.find(date);
        if (!price) {
            prices.problem(date, "missing: the club room prices date " + date + " from it");
            continue;
        }
        // The tests run from the word itself, over the special rule for member 1's first date, to
        // the shared table. The special rule comes before the table, so that date is refused as
        // "auto" even if the table has a price for it. A date gets at most one of these messages.
        if (price->getType() == engine::Value::Type::String) {
            if (price->asString() != "auto") {
                prices.problem(date, "is " + quote(price->asString()) + ": expected a price or \"auto\"");
            } else if (id == 1 && s == 1) {
                // The job screen reads it as a number during the tutorial to tell when the
                // first date can be paid.
                prices.problem(date, "is \"auto\": member 1's first date must have a plain price");
            } else if (!autoTable.isMap() || !autoTable.has(date)) {
                prices.problem(
                    date, "is \"auto\", but " + std::string(CharacterTable) + " has no needMoney/" + date);
            }
            continue;
        }
        prices.integerIn(date, 0, MaxPrice, "the money the date costs");
    }
    (void)context;
}

}  // namespace

// An id outside 2 to 5 falls back to the first file: 4 gives "gameInfos/Story4.plist", while 1, 0
// and 9 all give "gameInfos/Story1.plist".
std::string CharacterRules::storyFile(int charaId) {
    int n = charaId >= 2 && charaId <= 5 ? charaId : 1;
    return "gameInfos/Story" + std::to_string(n) + ".plist";
}

// The passes share no results, so their order decides only the order of the messages.
void CharacterRules::check(ContentContext& context) {
    checkMembers(context);
    checkExpressions(context);
    checkTalk(context);
}

namespace {

// "needMoney": by date number, then by play count (and "over"), the money a date costs.
void checkDatePrices(const TableEntry& table) {
    // checkMembers() calls this only after it has found "needMoney" to be a dictionary.
    TableEntry autoTable = table.child("needMoney");
    for (const auto& [date, v] : autoTable.map()) {
        (void)v;
        // Date 0 is refused together with keys that are not numbers.
        if (TableEntry::decimalKey(date) < 1) {
            autoTable.problem(date, "is not a date number");
            continue;
        }
        TableEntry byCount = autoTable.child(date);
        if (!byCount.isMap()) {
            byCount.problem("", "is " + TableEntry::typeName(byCount.value()) + ", expected a dictionary");
            continue;
        }
        // The price when the play count is not listed.
        byCount.integerIn("over", 0, MaxPrice, "the money the date costs");
        for (const auto& [count, p] : byCount.map()) {
            (void)p;
            // "over" was checked above and is no number, so without this line it would be reported
            // as a bad play count.
            if (count == "over") continue;
            if (TableEntry::decimalKey(count) < 1)
                byCount.problem(count, "is not a play count: the prices are keyed by count and \"over\"");
            else
                byCount.integerIn(count, 0, MaxPrice, "the money the date costs");
        }
    }
}

// An element of an array that must be a dictionary; false (reported) when it is not.
bool isDictionaryElement(const TableEntry& element) {
    // Lets the loops over arrays skip a bad element and still check the ones after it.
    if (element.isMap()) return true;
    element.problem("", "is " + TableEntry::typeName(element.value()) + ", expected a dictionary");
    return false;
}

// Frames are looked for in the atlases the member names, so checkMember() has to read
// "plistFilePath" before it calls this.
void checkStandingPictures(ContentContext& context, const TableEntry& member,
                           const std::vector<std::string>& atlases) {
    const engine::ValueVector* pictures = member.array("standingPictures");
    if (!pictures) return;
    for (size_t i = 0; i < pictures->size(); ++i) {
        TableEntry picture = member.element(*pictures, i, "standingPictures");
        if (!isDictionaryElement(picture)) continue;
        // A picture without a usable path still has its opening rule checked below.
        if (auto frame = picture.string("imagePath"))
            context.files.checkFrame(CharacterTable, picture.pathOf("imagePath"), *frame, atlases);
        checkStoryCount(picture, "enableStoryNo", Need::Required);
    }
}

// Each ending's still, title and the text set of the member's story that opens it.
void checkEndings(ContentContext& context, const TableEntry& member, int id) {
    const engine::ValueVector* endings = member.array("endings");
    if (!endings) return;
    for (size_t i = 0; i < endings->size(); ++i) {
        TableEntry ending = member.element(*endings, i, "endings");
        if (!isDictionaryElement(ending)) continue;
        if (auto still = ending.string("stillPath"))
            context.files.checkFile(CharacterTable, ending.pathOf("stillPath"), *still, "picture");
        ending.string("title", Need::Optional);  // the date's result card names the ending by it
        const std::string story = CharacterRules::storyFile(id);
        // Existence is tested first and the way to the set only if it exists, so a misspelt key
        // gets one message, not two. If the story file cannot be had, both tests pass and the
        // ending is not blamed.
        if (auto set = ending.string("enableKey"); set && !storyHasSet(context, id, *set))
            ending.problem("enableKey", "names " + quote(*set) + ", which " + story +
                                            " has no text set of: the still can never open");
        else if (set && !storyLeadsTo(context, id, *set))
            ending.problem("enableKey", "names " + quote(*set) + ", which no endingKey, nextKey or "
                                            "nextTextKey of " + story +
                                            " leads to: the ending and its still can never open");
    }
}

// Checks one member's entry. Only an entry that is no dictionary ends the check early; a problem
// in one field does not keep the others from being checked.
void checkMember(ContentContext& context, const TableEntry& table, int id, const TableEntry& autoTable) {
    const std::string key = std::to_string(id);
    TableEntry member = table.child(key);
    if (!member.isMap()) {
        // An absent entry is reported on the table under the expected key, a wrong type on the
        // entry itself.
        if (member.value().isNull())
            table.problem(key, "missing: the game has members 1 to 5");
        else
            member.problem("", "is " + TableEntry::typeName(member.value()) + ", expected a dictionary");
        return;
    }
    // An entry stored under "3" that says id 2 is reported, as the key is what the loop in
    // checkMembers() goes by.
    if (auto ownId = member.integer("id"); ownId && *ownId != id)
        member.problem("id", "is " + std::to_string(*ownId) + ": it must be the entry's own key " + key);
    for (const char* text : {"name", "romanName", "profile", "description"}) member.string(text);
    auto atlas = member.string("plistFilePath");
    // Holds one atlas or none. It is filled before the picture checks below, which look for their
    // frames in it.
    std::vector<std::string> atlases;
    if (atlas) {
        atlases.push_back(*atlas);
        context.files.checkAtlas(CharacterTable, member.pathOf("plistFilePath"), *atlas);
    }
    if (auto frame = member.string("serifImageName"))
        context.files.checkFrame(CharacterTable, member.pathOf("serifImageName"), *frame, atlases);
    checkStandingPictures(context, member, atlases);
    checkEndings(context, member, id);
    checkPrices(context, member, id, autoTable);
    // Chat icons are looked for in the chat's own atlas, not in the member's.
    if (auto icon = member.string("talkIconPath"))
        context.files.checkFrame(CharacterTable, member.pathOf("talkIconPath"), *icon, {TalkAtlas});
    // Without it the member's chat is never listed.
    checkStoryCount(member, "talkEnableStoryNo", Need::Required);
}

}  // namespace

// Checks the shared prices first, then each member. The loop counts the expected ids instead of
// walking the keys, so that a missing member is noticed and "needMoney" and "facialAxpression",
// which lie beside the members, are not taken for members.
void CharacterRules::checkMembers(ContentContext& context) {
    const engine::Value* root = context.files.table(CharacterTable, engine::Value::Type::Map);
    if (!root) return;
    TableEntry table(context.report, CharacterTable, "", *root);
    if (table.dict("needMoney")) checkDatePrices(table);
    // Taken even when "needMoney" is not a dictionary: checkPrices() tests for that itself and
    // then reports each "auto" price that has nothing to refer to.
    const TableEntry autoTable = table.child("needMoney");
    for (int id = 1; id <= Members; ++id) checkMember(context, table, id, autoTable);
}

// The data is nested by member id, expression name and layer number, and each layer has a "type"
// and a "path". A bad entry at any level is reported and skipped, and its neighbours are still
// checked.
void CharacterRules::checkExpressions(ContentContext& context) {
    const engine::Value* root = context.files.table(CharacterTable, engine::Value::Type::Map);
    if (!root) return;
    TableEntry table(context.report, CharacterTable, "", *root);
    if (!table.dict("facialAxpression")) return;
    TableEntry all = table.child("facialAxpression");
    for (const auto& [id, v] : all.map()) {
        (void)v;
        TableEntry member = all.child(id);
        // Id 0 is accepted here, unlike date and play count keys, which start at 1.
        if (TableEntry::decimalKey(id) < 0) {
            all.problem(id, "is not a member id: the expressions are keyed by member id");
            continue;
        }
        if (!member.isMap()) {
            member.problem("", "is " + TableEntry::typeName(member.value()) + ", expected a dictionary");
            continue;
        }
        std::vector<std::string> atlases;
        // The atlases are gathered before the expressions because the "PLIST" layers below are
        // looked for in them. The list is optional, as layers may also be picture files.
        if (const engine::ValueVector* lists = member.array("plistFiles", Need::Optional)) {
            for (size_t i = 0; i < lists->size(); ++i) {
                TableEntry list = member.element(*lists, i, "plistFiles");
                if (list.value().getType() != engine::Value::Type::String) {
                    list.problem("", "is " + TableEntry::typeName(list.value()) + ", expected an atlas name");
                    continue;
                }
                atlases.push_back(list.value().asString());
                context.files.checkAtlas(CharacterTable, list.path(), atlases.back());
            }
        }
        for (const auto& [expression, layersValue] : member.map()) {
            (void)layersValue;
            // The atlas list lies among the expressions and would otherwise be reported as an
            // expression that is not a dictionary.
            if (expression == "plistFiles") continue;
            TableEntry layers = member.child(expression);
            if (!layers.isMap()) {
                layers.problem(
                    "", "is " + TableEntry::typeName(layers.value()) + ", expected a dictionary of layers");
                continue;
            }
            std::vector<int> numbers = layers.numbered(layers.map(), "the picture layers");
            if (numbers.empty()) layers.problem("", "has no picture layer");
            // Only the numbers that numbered() returned are visited, each turned back into its
            // text key.
            for (int n : numbers) {
                TableEntry layer = layers.child(std::to_string(n));
                if (!layer.isMap()) {
                    layer.problem("",
                                  "is " + TableEntry::typeName(layer.value()) + ", expected a dictionary");
                    continue;
                }
                auto type = layer.string("type");
                auto path = layer.string("path");
                // Both texts are needed, since the type decides how the path is to be read.
                if (!type || !path) continue;
                // Any type other than "PLIST" is treated as a picture file of its own.
                if (*type == "PLIST")
                    context.files.checkFrame(CharacterTable, layer.pathOf("path"), *path, atlases);
                else
                    context.files.checkFile(CharacterTable, layer.pathOf("path"), *path, "picture");
            }
        }
    }
}

// Each reply is its text, or a dictionary with "text" and the dates it waits for.
void CharacterRules::checkReplies(const TableEntry& lines, const std::vector<int>& numbers) {
    // Becomes true once a line is found that can be said with no date finished. It starts true for
    // an empty pool because checkTalk() has already reported that, and a second message would add
    // nothing. A pool whose lines have "afterStory" 1 and 2 is reported; one plain text among them
    // is enough to pass.
    bool fromTheStart = numbers.empty();
    for (int n : numbers) {
        const std::string key = std::to_string(n);
        TableEntry line = lines.child(key);
        // A plain text waits for no date: readReplyLine() gives it an "afterStory" of 0.
        if (line.value().getType() == engine::Value::Type::String) {
            fromTheStart = true;
            continue;
        }
        if (!line.isMap()) {
            line.problem("", "is " + TableEntry::typeName(line.value()) +
                                 ", expected a text or a dictionary with \"text\" and \"afterStory\"");
            continue;
        }
        line.string("text");
        std::optional<int> after = line.integer("afterStory", Need::Optional);
        if (after && (*after < 0 || *after > Dates))
            line.problem("afterStory", "is " + std::to_string(*after) + ", expected a number of dates 0 to 5");
        // No "afterStory" counts as 0. A negative number has been reported above but still counts
        // as open from the start, because availableReplies() compares it with the dates finished,
        // and -1 is not above 0.
        if (!after || *after <= 0) fromTheStart = true;
    }
    if (!fromTheStart)
        lines.problem("", "waits for a date in every line: the member would not answer before his first date");
}

// Replies and date posts are checked independently, so a member with a bad "default" still has his
// "story" posts checked.
void CharacterRules::checkTalk(ContentContext& context) {
    const engine::Value* root = context.files.table(TalkTable, engine::Value::Type::Map);
    if (!root) return;
    TableEntry table(context.report, TalkTable, "", *root);
    for (int id = 1; id <= Members; ++id) {
        const std::string key = std::to_string(id);
        TableEntry member = table.child(key);
        if (!member.isMap()) {
            if (member.value().isNull())
                table.problem(key, "missing: every member answers in his chat");
            else
                member.problem("", "is " + TableEntry::typeName(member.value()) + ", expected a dictionary");
            continue;
        }
        if (const engine::ValueMap* replies = member.dict("default")) {
            TableEntry lines = member.child("default");
            std::vector<int> numbers = lines.numbered(*replies, "the replies");
            if (numbers.empty()) member.problem("default", "has no reply: the member would never answer");
            checkReplies(lines, numbers);
        }
        // The end of each date leaves its post; the thread opens with the first.
        if (const engine::ValueMap* posts = member.dict("story")) {
            TableEntry byDate = member.child("story");
            // The two loops look from opposite sides: this one finds keys that are no date, such
            // as "6", and the next asks for the text of every date, which shows a gap such as a
            // missing "4".
            for (const auto& [date, v] : *posts) {
                (void)v;
                int s = TableEntry::decimalKey(date);
                if (s < 1 || s > Dates) byDate.problem(date, "is not a date number 1 to 5: the post is never left");
            }
            for (int s = 1; s <= Dates; ++s) byDate.string(std::to_string(s));
        }
    }
}

}  // namespace content
