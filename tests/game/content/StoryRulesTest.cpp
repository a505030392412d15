/*
 * Damages the story tables one fault at a time and expects the full content check to report the
 * file, the key path and a fragment of the message. An edit is applied to a parsed shipped table,
 * which is written to the overlay, checked and removed again before the next case. A second test
 * covers the link between two rules: an ending that is sure to be chosen makes the default text
 * sets of the answers unnecessary, and one that can fail makes them necessary again.
 */
#include <gtest/gtest.h>

#include "tests/game/content/ContentFixture.h"

namespace contenttest {
namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

struct StoryCase {
    const char* what;
    const char* file;
    std::function<void(Value&)> edit;
    const char* where;
    const char* message;
};

// Goes from the text set to the numbered entry in it, for example "1_1" and "37". The result is a
// reference into the table, so assigning to its keys changes what gets written.
ValueMap& entry(Value& story, const std::string& set, const std::string& number) {
    return at(at(story, set), number);
}

// An answer without a "nextKey". The story then goes on with the default set built from the date
// and the answer's number, which is what the branch set case relies on.
ValueMap question(const char* text, int closeness) {
    return ValueMap{{"text", Value(text)}, {"closeness", Value(closeness)}};
}

class StoryRulesTest : public ContentTest {};

TEST_F(StoryRulesTest, EachFaultIsReportedWithItsFileAndKeyPath) {
    const char* story1 = "gameInfos/Story1.plist";
    const std::vector<StoryCase> cases = {
        {"dangling nextKey", story1,
         [](Value& s) { at(at(entry(s, "1_3", "46"), "questions"), "1")["nextKey"] = "nowhere"; },
         "gameInfos/Story1.plist: 1_3/46/questions/1/nextKey", "names the text set \"nowhere\""},
        {"default set of an answer removed", story1, [](Value& s) { s.asValueMap().erase("1_1_2"); },
         "gameInfos/Story1.plist: 1_1/37/questions/2", "the text set \"1_1_2\" that follows this answer"},
        // A branch set keeps the date it was reached from: its answers default to 1_3_n.
        {"answer without target in a branch set", story1,
         [](Value& s) {
             // Answer 1 here leads to "1_3_1", not to "1_3_stay_1", and the expected message names
             // that set.
             entry(s, "1_3_stay", "8")["questions"] = ValueMap{{"1", question("好", 1)}};
         },
         "gameInfos/Story1.plist: 1_3_stay/8/questions/1", "the text set \"1_3_1\""},
        {"dangling nextTextKey", "gameInfos/Story2.plist",
         [](Value& s) { entry(s, "2_1_1", "6")["nextTextKey"] = "2_1_nowhere"; },
         "gameInfos/Story2.plist: 2_1_1/6/nextTextKey", "names the text set \"2_1_nowhere\""},
        {"dangling endingKey", story1,
         [](Value& s) { at(at(entry(s, "1_5", "82"), "endings"), "1")["endingKey"] = "1_BEST_ENDING"; },
         "gameInfos/Story1.plist: 1_5/82/endings/1/endingKey", "names the text set \"1_BEST_ENDING\""},
        {"endings listed lowest first", story1,
         [](Value& s) {
             // Endings are tried in the order of their numbers and the first one whose closeness
             // is reached wins. With 0 on ending 1 and 60 on ending 2, a closeness of 80 meets
             // both but takes ending 1, so ending 2 can never be chosen and is the one reported.
             ValueMap& endings = at(entry(s, "1_5", "82"), "endings");
             endings["1"].asValueMap()["closeness"] = 0;
             endings["2"].asValueMap()["closeness"] = 60;
         },
         "gameInfos/Story1.plist: 1_5/82/endings/2/closeness", "comes first and wins"},
        {"entry removed from a set", story1, [](Value& s) { at(s, "1_2").erase("5"); },
         "gameInfos/Story1.plist: 1_2/5", "missing: the entries must run from 1 to 64"},
        {"expression the member lacks", story1,
         [](Value& s) { at(at(entry(s, "1_1", "6"), "showCharacters"), "1")["type"] = "grin"; },
         "gameInfos/Story1.plist: 1_1/6/showCharacters/1/type", "names the expression \"grin\""},
        {"member without expressions", story1,
         [](Value& s) { at(at(entry(s, "1_1", "6"), "showCharacters"), "1")["characterId"] = 9; },
         "gameInfos/Story1.plist: 1_1/6/showCharacters/1/characterId", "is 9, whom"},
        {"timeline the layout lacks", story1,
         [](Value& s) { entry(s, "TUTORIAL", "14")["startAction"] = "quake"; },
         "gameInfos/Story1.plist: TUTORIAL/14/startAction", "names the timeline \"quake\""},
        {"misspelt direction", story1, [](Value& s) { entry(s, "1_1", "3")["startse"] = ValueVector{}; },
         "gameInfos/Story1.plist: 1_1/3/startse", "is no key of a text entry"},
        {"line removed", story1, [](Value& s) { entry(s, "1_1", "3").erase("contents"); },
         "gameInfos/Story1.plist: 1_1/3/contents", "missing"},
        {"fade on no layer", story1,
         [](Value& s) {
             // Actions are an array, so their step in the key path counts from 0, while the
             // numbered entries of a set count from 1.
             at(entry(s, "1_1", "1")["startEffectActions"].asValueVector()[0].asValueMap(),
                "fadeLayer")["target"] = "layerEffectOver";
         },
         "gameInfos/Story1.plist: 1_1/1/startEffectActions/0/fadeLayer/target", "the fade does nothing"},
        {"effect picture in no expression atlas", story1,
         [](Value& s) {
             // Replaces the whole list, so the new action is number 0 in the path whatever the
             // entry had before. The frame name is the fault: the effect atlas has no such
             // picture.
             entry(s, "1_1", "2")["startEffectActions"] = ValueVector{
                 Value(ValueMap{{"actionSprite", Value(ValueMap{{"targetNode", Value("effectOnText")},
                                                                {"type", Value("PLIST")},
                                                                {"path", Value("effect_none.png")},
                                                                {"duration", Value(1.0)}})}})};
         },
         "gameInfos/Story1.plist: 1_1/2/startEffectActions/0/actionSprite/path",
         "frame \"effect_none.png\" is not in atlases/Effect/effect.plist"},
        {"sound effect not in Sounds.plist", story1,
         [](Value& s) { entry(s, "TUTORIAL", "6")["startSe"] = ValueVector{Value("se_nothing")}; },
         "gameInfos/Story1.plist: TUTORIAL/6/startSe/0", "sound effect \"se_nothing\""},
        {"music not in Sounds.plist", story1, [](Value& s) { entry(s, "1_1", "1")["bgm"] = "story_nothing"; },
         "gameInfos/Story1.plist: 1_1/1/bgm", "music \"story_nothing\""},
        {"background missing", story1, [](Value& s) { entry(s, "1_1", "1")["pathBg"] = "bg/nowhere.png"; },
         "gameInfos/Story1.plist: 1_1/1/pathBg", "picture \"bg/nowhere.png\" not found"},
        {"more answers than buttons", story1,
         [](Value& s) { at(entry(s, "1_1", "37"), "questions")["4"] = question("走吧", 1); },
         "gameInfos/Story1.plist: 1_1/37/questions", "has 4 answers, but layouts/StoryScene.json has 3"},
        {"endings on an entry that is not the last", story1,
         [](Value& s) { entry(s, "1_2", "3")["endings"] = entry(s, "1_5", "82")["endings"]; },
         "gameInfos/Story1.plist: 1_2/3/endings", "is read only on the last entry"},
        {"first set of a date removed", "gameInfos/Story3.plist",
         [](Value& s) { s.asValueMap().erase("3_4"); }, "gameInfos/Story3.plist: 3_4",
         "missing: date 4 of member 3 starts with this text set"},
        {"prologue removed", story1, [](Value& s) { s.asValueMap().erase("TUTORIAL"); },
         "gameInfos/Story1.plist: TUTORIAL", "missing: the first run plays the prologue"},
    };
    // The shipped content may have problems of its own, so it is not required to be clean. Its
    // lines are kept to prove that an expected line was absent before the edit.
    const std::vector<std::string> baseline = check();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(reported(baseline, c.where, c.message)) << "already in the shipped content";
        // Takes the shipped table and not the overlay's copy, so a case never builds on the edit
        // of the one before it.
        editTable(c.file, c.edit);
        std::vector<std::string> lines = check();
        EXPECT_TRUE(reported(lines, c.where, c.message))
            << "expected " << c.where << ": …" << c.message << "\ngot:\n"
            << joined(lines);
        // Needed when the next case edits another file: a broken Story1.plist left in the overlay
        // would still be read while the fault in Story2.plist is checked.
        removeOverlay(c.file);
    }
}

// An answer on an entry whose endings always choose an existing set never reaches a default
// set, so none is asked for.
TEST_F(StoryRulesTest, AnAlwaysChosenEndingReplacesTheDefaultSets) {
    editTable("gameInfos/Story1.plist", [](Value& s) {
        // A closeness of 0 is always reached, so this ending is always chosen and its existing set
        // "1_GOOD_ENDING" follows. The sets "1_4_1" and "1_4_2" can then be erased without leaving
        // an answer hanging.
        entry(s, "1_4", "74")["endings"] =
            ValueMap{{"1", Value(ValueMap{{"closeness", Value(0)}, {"endingKey", Value("1_GOOD_ENDING")}})}};
        s.asValueMap().erase("1_4_1");
        s.asValueMap().erase("1_4_2");
    });
    std::vector<std::string> lines = check();
    EXPECT_FALSE(reported(lines, "gameInfos/Story1.plist: 1_4/74/questions/1", "")) << joined(lines);

    // With a threshold that can fail, the default sets are needed again.
    editTable("gameInfos/Story1.plist", [](Value& s) {
        // A closeness below 60 misses this ending, and the story then needs the set that follows
        // the answer.
        entry(s, "1_4", "74")["endings"] =
            ValueMap{{"1", Value(ValueMap{{"closeness", Value(60)}, {"endingKey", Value("1_GOOD_ENDING")}})}};
        // One erase is enough: the edit starts from the shipped table again, so "1_4_2" is back
        // and "1_4_1" alone is missing.
        s.asValueMap().erase("1_4_1");
    });
    lines = check();
    EXPECT_TRUE(reported(lines, "gameInfos/Story1.plist: 1_4/74/questions/1", "\"1_4_1\"")) << joined(lines);
}

}  // namespace
}  // namespace contenttest
