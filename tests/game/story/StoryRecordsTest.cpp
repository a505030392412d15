// The texts a stored place keeps for the history and the stage: read back as written, and a
// damaged or edited save reads as much as it can without running past the story.
#include <gtest/gtest.h>

#include "Scene/StoryHistory.h"
#include "Scene/StoryStage.h"

using engine::Value;
using engine::ValueMap;

namespace {
ValueMap line(const char* name, const char* text) {
    return ValueMap{{"name", Value(name)}, {"contents", Value(text)}};
}

// Set "a": 甲 (翔太), 乙, 丙 with two answers on 乙; set "b": 丁.
ValueMap storyFile() {
    ValueMap questions{{"1", Value(ValueMap{{"text", Value("好")}})}, {"2", Value(ValueMap{{"text", Value("不")}})}};
    ValueMap second = line("", "乙");
    second["questions"] = Value(questions);
    ValueMap a{{"1", Value(line("翔太", "甲"))}, {"2", Value(second)}, {"3", Value(line("", "丙"))}};
    ValueMap b{{"1", Value(line("", "丁"))}};
    return ValueMap{{"a", Value(a)}, {"b", Value(b)}};
}

std::vector<std::string> texts(const StoryHistory& h) {
    std::vector<std::string> out;
    for (const auto& row : h.rows(storyFile())) out.push_back((row.answer ? "> " : row.name + ":") + row.text);
    return out;
}
}  // namespace

TEST(StoryRecordsTest, TheHistoryKeepsRunsOfLinesAndAnswersAndReadsThemBack) {
    StoryHistory h;
    h.addLine("a", 1);
    h.addLine("a", 1);  // shown again: counted once
    h.addLine("a", 2);
    h.addAnswer("a", 2, 2);
    h.addLine("b", 1);
    EXPECT_EQ(h.toText(), "L\ta\t1\t2\nA\ta\t2\t2\nL\tb\t1\t1\n");
    EXPECT_EQ(texts(StoryHistory::fromText(h.toText())),
              (std::vector<std::string>{"翔太:甲", ":乙", "> 不", ":丁"}));
}

TEST(StoryRecordsTest, ADamagedHistoryKeepsWhatItCanReadAndNeverRunsPastTheStory) {
    const std::string damaged =
        "L\ta\t2\t2000000000\n"  // far past the set's three lines
        "X\ta\t1\t1\n"           // no such record
        "L\ta\tone\t2\n"         // not a number
        "L\ta\t3\t1\n"           // backwards
        "A\ta\t2\t7\n"           // no such answer
        "L\tgone\t1\t4\n"        // no such set
        "L\tb\t1\t1";
    EXPECT_EQ(texts(StoryHistory::fromText(damaged)), (std::vector<std::string>{":乙", ":丙", ":丁"}));
    EXPECT_TRUE(StoryHistory::fromText("").empty());
}

TEST(StoryRecordsTest, TheStageReadsBackAndAnUnreadablePartKeepsTheLayoutsState) {
    StoryStage stage;
    stage.textBoxShown = false;
    stage.under = {true, engine::Color3B(0, 0, 0), 128};
    StoryStage back = StoryStage::fromText(stage.toText());
    EXPECT_EQ(back.toText(), "ui=0;header=1;on=0,255,255,255,255;under=1,0,0,0,128");
    EXPECT_FALSE(back.textBoxShown);
    EXPECT_TRUE(back.under.visible);
    EXPECT_EQ(back.under.opacity, 128);

    StoryStage odd = StoryStage::fromText("ui=0;on=1,2,3;under=1,0,0,0,999;junk");
    EXPECT_FALSE(odd.textBoxShown);
    EXPECT_FALSE(odd.on.visible);  // too few numbers: as the layout has it
    EXPECT_FALSE(odd.under.visible);  // out of range: as the layout has it
    EXPECT_EQ(odd.under.opacity, 255);
}
