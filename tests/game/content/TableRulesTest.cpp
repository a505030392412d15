/*
 * Checks the rules for the game's data tables: menu, tutorial, help, dialogs, house ads, training
 * places, items, characters, chat and sounds. The first test runs the full content check once on
 * the shipped tables and then once for each fault, with the changed table in the overlay. The
 * second feeds it tables that cannot be used as a whole. The remaining tests need no content files
 * and call the helpers beneath the rules directly: reading numbered keys, reading whole numbers
 * and counting the conversions in a format text.
 */
#include <gtest/gtest.h>

#include "Content/DialogRules.h"
#include "Content/TableEntry.h"
#include "tests/game/content/ContentFixture.h"

namespace contenttest {
namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// `edit` changes the parsed shipped table in place; `table` is also the name under which the
// result is written to the overlay.
struct TableCase {
    const char* what;
    const char* table;
    std::function<void(Value&)> edit;
    const char* where;  // "FILE: PATH" of the expected line
    const char* message;
};

// The root of the item table is an array, so items are picked by position from 0 and not by their
// "key". The report counts the same way: item(v, 8) is the one behind the path
// "8/characterEffect/3".
ValueMap& item(Value& items, size_t i) {
    return items.asValueVector()[i].asValueMap();
}

class TableRulesTest : public ContentTest {};

// One fault at a time in an otherwise shipped table, each reported with its file and key path.
TEST_F(TableRulesTest, EachFaultIsReportedWithItsFileAndKeyPath) {
    // The cases break a table in different ways: a needed key is removed, a value names something
    // that does not exist, or a value contradicts another rule. A removed key is reported at the
    // path where it should have been, so "levels/3" appears in the expected line although the
    // table no longer has it.
    const std::vector<TableCase> cases = {
        {"menu entry of a button removed", "gameInfos/Menu.plist",
         [](Value& v) { v.asValueMap().erase("9"); }, "gameInfos/Menu.plist: 9",
         "missing: the menu layout has a button with tag 9"},
        {"unlock picture in no atlas", "gameInfos/Menu.plist",
         [](Value& v) { at(v, "7")["enableSpriteFramePath"] = "menu/nothing.png"; },
         "gameInfos/Menu.plist: 7/enableSpriteFramePath", "is not in atlases/Menu/menu.plist"},
        {"unlock key on a button without a rule", "gameInfos/Menu.plist",
         [](Value& v) { at(v, "3")["enableCheckKey"] = "x"; }, "gameInfos/Menu.plist: 3/enableCheckKey",
         "locks button 3 for good"},
        {"tutorial step removed", "gameInfos/Tutorial.plist", [](Value& v) { v.asValueMap().erase("4"); },
         "gameInfos/Tutorial.plist: 4", "missing: the tutorial steps must run from 1 to 10"},
        {"tutorial arrow misspelt", "gameInfos/Tutorial.plist",
         [](Value& v) { at(v, "1")["arrow"] = "menuConveni"; }, "gameInfos/Tutorial.plist: 1/arrow",
         "names no arrow of the overlay"},
        {"help description removed", "gameInfos/Help.plist",
         [](Value& v) { at(v, "3").erase("description"); }, "gameInfos/Help.plist: 3/description", "missing"},
        {"help topic of a button removed", "gameInfos/Help.plist",
         [](Value& v) { v.asValueMap().erase("8"); }, "gameInfos/Help.plist: 8",
         "the help layout has a topic button with tag 8"},
        {"dialog notice removed", "gameInfos/CommonDialog.plist",
         [](Value& v) { at(v, "clearBonus").erase("notice"); },
         "gameInfos/CommonDialog.plist: clearBonus/notice", "missing"},
        {"dialog the code opens removed", "gameInfos/CommonDialog.plist",
         [](Value& v) { v.asValueMap().erase("review_thanks"); },
         "gameInfos/CommonDialog.plist: review_thanks", "the game opens this dialog by name"},
        {"format with one %s too many", "gameInfos/CommonDialog.plist",
         [](Value& v) { at(v, "wantDateResume")["text"] = "%s和%s"; },
         "gameInfos/CommonDialog.plist: wantDateResume/text", "exactly 1 %s"},
        {"format with another conversion", "gameInfos/CommonDialog.plist",
         [](Value& v) { at(v, "wantDate")["text"] = "%s %d %s"; },
         "gameInfos/CommonDialog.plist: wantDate/text", "exactly 2 %s"},
        {"Yes on the not-enough-money notice", "gameInfos/CommonDialog.plist",
         [](Value& v) { at(at(v, "cantDateNotEnoughMoney"), "enableBtn")["btnYes"] = "是"; },
         "gameInfos/CommonDialog.plist: cantDateNotEnoughMoney/enableBtn/btnYes",
         "would take the money left"},
        {"date dialog with another notice", "gameInfos/CommonDialog.plist",
         [](Value& v) { at(v, "wantDate")["notice"] = "date"; },
         "gameInfos/CommonDialog.plist: wantDate/notice", "must be \"wantDate\""},
        {"dialog without buttons", "gameInfos/CommonDialog.plist",
         [](Value& v) { at(v, "tutorial")["enableBtn"] = ValueMap{}; },
         "gameInfos/CommonDialog.plist: tutorial/enableBtn", "could never be closed"},
        {"house-ad texts removed", "gameInfos/HouseAd.plist", [](Value& v) { at(v, "1").erase("texts"); },
         "gameInfos/HouseAd.plist: 1/texts", "missing"},
        {"house-ad picture in no atlas", "gameInfos/HouseAd.plist",
         [](Value& v) { at(v, "1")["imgFilename"] = "houseAd/none.png"; },
         "gameInfos/HouseAd.plist: 1/imgFilename", "is not in atlases/houseAd.plist"},
        {"level removed", "gameInfos/Training.plist", [](Value& v) { at(at(v, "2"), "levels").erase("3"); },
         "gameInfos/Training.plist: 2/levels/3", "missing: the levels must run from 1 to 8"},
        {"place music not in Sounds.plist", "gameInfos/Training.plist",
         [](Value& v) { at(v, "1")["bgm"] = "job_nowhere"; }, "gameInfos/Training.plist: 1/bgm",
         "music \"job_nowhere\" is not under \"bgm\""},
        {"customer of another place's atlas", "gameInfos/Training.plist",
         [](Value& v) { at(v, "3")["imgCustomerPath"] = "training/training1_customer.png"; },
         "gameInfos/Training.plist: 3/imgCustomerPath",
         "is not in atlases/Training/training3.plist (it is in atlases/Training/training1.plist)"},
        {"last level that is no top level", "gameInfos/Training.plist",
         [](Value& v) { at(at(at(v, "4"), "levels"), "6")["levelUpExp"] = 5; },
         "gameInfos/Training.plist: 4/levels/6/levelUpExp", "on the last level"},
        {"present without a member's closeness", "gameInfos/Item.plist",
         [](Value& v) { item(v, 8)["characterEffect"].asValueMap().erase("3"); },
         "gameInfos/Item.plist: 8/characterEffect/3", "missing"},
        {"item key taken twice", "gameInfos/Item.plist",
         [](Value& v) { item(v, 1)["key"] = item(v, 0)["key"]; }, "gameInfos/Item.plist: 1/key",
         "is taken by an earlier item"},
        {"restock that is no number", "gameInfos/Item.plist",
         [](Value& v) { item(v, 11)["stock"] = "sometimes"; }, "gameInfos/Item.plist: 11/stock",
         "expected \"infinite\" or a whole number"},
        {"item sound not in Sounds.plist", "gameInfos/Item.plist",
         [](Value& v) { item(v, 0)["se"] = "nope"; }, "gameInfos/Item.plist: 0/se",
         "sound effect \"nope\" is not under \"se\""},
        {"ending still keyed by a set the story lacks", "gameInfos/Character.plist",
         [](Value& v) { at(v, "2")["endings"].asValueVector()[0].asValueMap()["enableKey"] = "2_NO_ENDING"; },
         "gameInfos/Character.plist: 2/endings/0/enableKey", "gameInfos/Story2.plist has no text set"},
        {"member 1's first date priced auto", "gameInfos/Character.plist",
         [](Value& v) { at(at(v, "1"), "needMoney")["1"] = "auto"; },
         "gameInfos/Character.plist: 1/needMoney/1", "must have a plain price"},
        {"line picture of another member's atlas", "gameInfos/Character.plist",
         [](Value& v) { at(v, "3")["serifImageName"] = "chara/chara1_serif.png"; },
         "gameInfos/Character.plist: 3/serifImageName", "(it is in atlases/Character/chara1.plist)"},
        {"expression picture missing", "gameInfos/Character.plist",
         [](Value& v) {
             // The steps down are the expression table, member 4, the expression "smile" and its
             // picture layer 2. The same steps make up the expected path, so both must be changed
             // together, including the spelling of the first key.
             at(at(at(at(v, "facialAxpression"), "4"), "smile"), "2")["path"] = "chara/none.png";
         },
         "gameInfos/Character.plist: facialAxpression/4/smile/2/path",
         "picture \"chara/none.png\" not found"},
        {"expression layer removed", "gameInfos/Character.plist",
         [](Value& v) { at(at(at(v, "facialAxpression"), "5"), "sad").erase("1"); },
         "gameInfos/Character.plist: facialAxpression/5/sad/1", "missing: the picture layers must run"},
        {"member id removed", "gameInfos/Character.plist", [](Value& v) { at(v, "4").erase("id"); },
         "gameInfos/Character.plist: 4/id", "missing"},
        {"chat reply removed", "gameInfos/Talk.plist", [](Value& v) { at(at(v, "2"), "default").erase("3"); },
         "gameInfos/Talk.plist: 2/default/3", "missing: the replies must run"},
        {"chat reply of another shape", "gameInfos/Talk.plist", [](Value& v) { at(at(v, "3"), "default")["2"] = 7; },
         "gameInfos/Talk.plist: 3/default/2", "expected a text or a dictionary"},
        {"chat reply without its text", "gameInfos/Talk.plist",
         [](Value& v) { at(at(v, "3"), "default")["2"] = ValueMap{{"afterStory", Value(2)}}; },
         "gameInfos/Talk.plist: 3/default/2/text", "missing"},
        {"chat reply after a sixth date", "gameInfos/Talk.plist",
         [](Value& v) {
             // 6 is the first value past the allowed range of 0 to 5. The reply takes its
             // dictionary form here because a plain text has no place for "afterStory".
             at(at(v, "4"), "default")["1"] = ValueMap{{"text", Value("…")}, {"afterStory", Value(6)}};
         },
         "gameInfos/Talk.plist: 4/default/1/afterStory", "expected a number of dates 0 to 5"},
        {"no chat reply before the first date", "gameInfos/Talk.plist",
         [](Value& v) {
             // With "afterStory" at 1 on all replies, none is open to a player who has had no date
             // yet. The fault lies in the set as a whole, so the path ends at "default" and names
             // no single reply. The loop replaces values and leaves the keys alone, so the
             // iteration stays valid.
             for (auto& entry : at(at(v, "5"), "default"))
                 entry.second = ValueMap{{"text", Value("…")}, {"afterStory", Value(1)}};
         },
         "gameInfos/Talk.plist: 5/default", "would not answer before his first date"},
        {"effect the code plays removed", "gameInfos/Sounds.plist",
         [](Value& v) { at(v, "se").erase("button"); }, "gameInfos/Sounds.plist: se/button",
         "missing: the game plays this sound effect by name"},
        {"music file missing", "gameInfos/Sounds.plist",
         [](Value& v) { at(v, "bgm")["menu"] = "sounds/bgm/none.ogg"; }, "gameInfos/Sounds.plist: bgm/menu",
         "sound file \"sounds/bgm/none.ogg\" not found"},
    };
    // Taken once, before anything is in the overlay. A case whose line is already in it would pass
    // without its edit having any effect.
    const std::vector<std::string> baseline = check();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ASSERT leaves the whole test, so the cases after this one do not run either. The
        // expectation after the edit merely records a failure and goes on.
        ASSERT_FALSE(reported(baseline, c.where, c.message)) << "already in the shipped content";
        // The whole table is written out again with one change in it, so the checker still sees
        // valid entries around the fault.
        editTable(c.table, c.edit);
        std::vector<std::string> lines = check();
        EXPECT_TRUE(reported(lines, c.where, c.message))
            << "expected " << c.where << ": …" << c.message << "\ngot:\n"
            << joined(lines);
        // Brings the shipped table back into view, so that the next case has one fault and not
        // two.
        removeOverlay(c.table);
    }
}

TEST_F(TableRulesTest, BrokenOrMistypedTablesAreReportedAsWholeFiles) {
    // The dictionary is never closed and its key has no value, so parsing fails and no entry can
    // be looked at.
    writeFile("gameInfos/Sounds.plist", "<plist version=\"1.0\"><dict><key>bgm</key></plist>");
    // A well-formed table of the wrong shape: it parses, but its root is a dictionary where the
    // item rules need an array.
    writeFile("gameInfos/Item.plist", engine::plist::write(Value(ValueMap{{"key", Value("x")}})));
    // Both files are broken in the same run, which shows that the failure of one table does not
    // keep the other from being reported.
    std::vector<std::string> lines = check();
    EXPECT_TRUE(reported(lines, "gameInfos/Sounds.plist: (file)", "cannot be read")) << joined(lines);
    EXPECT_TRUE(
        reported(lines, "gameInfos/Item.plist: (file)", "its root is a dictionary, expected an array"))
        << joined(lines);
}

TEST(TableEntryTest, NumberedCollectionsReportGapsStrayKeysAndLeadingZeros) {
    content::ContentReport report;
    // Holds the three things to be told apart: a gap at 3, the key "05" with its leading zero, and
    // the word "hide", which is passed below as a key that is allowed beside the numbers.
    Value v(
        ValueMap{{"1", Value(1)}, {"2", Value(2)}, {"4", Value(4)}, {"05", Value(5)}, {"hide", Value(true)}});
    content::TableEntry entry(report, "t.plist", "set", v);
    std::vector<int> numbers = entry.numbered(v.asValueMap(), "the entries", {"hide"});
    // The numbers come back in rising order with the gap left in, so a caller can go on with the
    // entries that exist. "05" is not taken as 5, and "hide" is neither returned nor reported.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 4}));
    std::vector<std::string> lines;
    for (const auto& p : report.problems()) lines.push_back(p.line());
    // The highest accepted number sets the range. As "05" is refused, the entries must run from 1
    // to 4, and 3 is the one missing; had it counted as 5, the range would have ended there. The
    // comparison also fixes the order: stray keys first, then gaps.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "t.plist: set/05: is not a number: the entries are keyed \"1\", \"2\", … without gaps",
                  "t.plist: set/3: missing: the entries must run from 1 to 4 without gaps"}));
}

TEST(TableEntryTest, WholeNumbersTakeRealsWithoutFractionButNotText) {
    content::ContentReport report;
    Value v(ValueMap{{"a", Value(15.0)}, {"b", Value("15")}, {"c", Value(1.5)}});
    content::TableEntry entry(report, "t.plist", "", v);
    // A real such as 15.0 is accepted because it has no fraction. The text "15" is refused
    // although it reads as a number, and 1.5 is refused because a whole number would lose its
    // half.
    EXPECT_EQ(entry.integer("a"), 15);
    EXPECT_EQ(entry.integer("b"), std::nullopt);
    EXPECT_EQ(entry.integer("c"), std::nullopt);
    // The key "d" does not exist. Since it is asked for as optional, the result is empty and no
    // problem is added.
    EXPECT_EQ(entry.integer("d", content::Need::Optional), std::nullopt);
    // Two problems, for "b" and "c", in the order they were read. ASSERT guards the two index
    // accesses below, which would run past the end of a shorter list.
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report.problems()[0].line(), "t.plist: b: is text, expected a whole number");
    EXPECT_EQ(report.problems()[1].line(), "t.plist: c: is a real number, expected a whole number");
}

// A dialog text is filled with strings alone, so the count must match the number of values. -1
// marks a text with any other conversion and stays distinct from 0, a text with none.
TEST(DialogFormatTest, CountsStringConversionsAndRefusesAnyOther) {
    struct Case {
        const char* format;
        int expected;
    };
    // "100%% sure, %s" gives 1, because "%%" is a literal percent sign and takes no value. "%s%"
    // gives -1 although it starts with a good conversion: the percent sign at the end begins one
    // that is never finished. "%-5s" also takes a string, but a flag and a width are refused, so
    // "%s" must be written plainly.
    for (const Case& c : {Case{"花费%s金钱，邀请%s约会吗？", 2}, Case{"100%% sure, %s", 1}, Case{"plain", 0},
                          Case{"%d coins", -1}, Case{"%s%", -1}, Case{"%-5s", -1}}) {
        // Adds the format text to a failure message, since the cases share the one expectation
        // below.
        SCOPED_TRACE(c.format);
        EXPECT_EQ(content::DialogRules::stringConversions(c.format), c.expected);
    }
}

}  // namespace
}  // namespace contenttest
