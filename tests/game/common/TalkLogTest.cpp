/*
 * Checks the message threads that DataManager keeps for each character in a TalkLog plist file in
 * the data directory. A thread maps decimal key strings to posts holding post_user, contents,
 * post_timestamp and kidoku, and the highest number is the newest post. The tests build threads
 * through addTalkLog, through writeTalkData, or by writing the file itself, then check what the
 * readers return. Keys have to be compared as numbers, because as strings "10" sorts before "2".
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Common/DataManager.h"
#include "tests/game/support/GameFixture.h"

using common::DataManager;
using engine::Value;

class TalkLogTest : public gametest::GameTest {
protected:
    DataManager& data = DataManager::getInstance();
    // Without a text, the poster's name serves as the contents. ASSERT_TRUE returns only from this
    // helper, so after a failed post the calling test still runs on.
    void post(int chara, const char* who, int time, bool kidoku, const std::string& text = "") {
        ASSERT_TRUE(data.addTalkLog(chara, Value(who), Value(text.empty() ? std::string(who) : text), Value(time), kidoku));
    }
};

TEST_F(TalkLogTest, TheFiftyFirstPostDropsTheOldestAndRenumbers) {
    // The text carries the original position, which makes the shift visible: after post 51, msg2
    // has moved to key 1 and msg51 sits at key 50.
    for (int i = 1; i <= 51; ++i) post(3, "player", i, true, "msg" + std::to_string(i));
    auto thread = data.getTalkLogMap(3);
    ASSERT_EQ(thread.size(), 50u);
    EXPECT_EQ(engine::valueAt(thread.at("1").asValueMap(), "contents").asString(), "msg2");
    EXPECT_EQ(engine::valueAt(thread.at("50").asValueMap(), "contents").asString(), "msg51");
    EXPECT_TRUE(std::filesystem::exists(dataDir + "TalkLog3.plist"));
}

TEST_F(TalkLogTest, ReadMarkNeedsAStrictlyLaterCharacterPost) {
    post(1, "player", 100, true);
    post(1, "character", 100, true);
    // The character's post has the same time, 100, as the message asked about, and that is not
    // enough; the one at 101 marks it as read.
    EXPECT_FALSE(data.isKidoku(1, 100));
    post(1, "character", 101, true);
    EXPECT_TRUE(data.isKidoku(1, 100));
    EXPECT_FALSE(data.isKidoku(2, 0));  // no thread at all
}

TEST_F(TalkLogTest, UnreadCountIsTheUnbrokenRunAtTheNewestEnd) {
    // The flags run from oldest to newest, and counting goes back from the newest until a read
    // post. {false, false, true, false} gives 1, because the true hides the two older unread
    // posts.
    struct Case {
        std::vector<bool> read;
        int expected;
    };
    const Case cases[] = {
        {{true, true, true, false, false}, 2},
        {{false, false, true, false}, 1},
        {{}, 0},
        {{false, false}, 2},
    };
    // Each case gets its own character, so the threads stay apart and can be summed at the end.
    // Character 3 gets no posts and adds 0.
    int chara = 1;
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.read.size(); ++i) post(chara, "character", static_cast<int>(i), c.read[i]);
        EXPECT_EQ(data.getNotReadCount(chara), c.expected) << "character " << chara;
        ++chara;
    }
    EXPECT_EQ(data.getAllNotReadCount(), 2 + 1 + 0 + 2);
}

TEST_F(TalkLogTest, ADamagedThreadReadsEmptyAndTheRewriteLeavesNoTemporaryFile) {
    {
        // The inner scope closes the stream, so the text is in the file before DataManager reads
        // it.
        std::ofstream f(dataDir + "TalkLog4.plist");
        f << "<?xml version=\"1.0\"?><plist><dict><key>1</key><dict>";  // cut off mid-write
    }
    EXPECT_TRUE(data.getTalkLogMap(4).empty());
    EXPECT_EQ(data.getNotReadCount(4), 0);
    post(4, "character", 5, false);
    EXPECT_EQ(data.getNotReadCount(4), 1);
    // The rewrite left no temporary file behind; the damaged thread was kept aside.
    std::vector<std::string> names;
    // Matching on part of the name finds any leftover, whatever suffix a temporary file might
    // carry.
    for (auto& e : std::filesystem::directory_iterator(dataDir)) {
        std::string name = e.path().filename().string();
        if (name.find("TalkLog4") != std::string::npos) names.push_back(name);
    }
    // Directory iteration has no defined order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"TalkLog4.plist", "TalkLog4.plist.damaged"}));
}

TEST_F(TalkLogTest, ADamagedThreadIsKeptAsideWhenTheNextPostIsWritten) {
    const std::string broken = "<?xml version=\"1.0\"?><plist><dict><key>1</key><dict>";
    {
        std::ofstream f(dataDir + "TalkLog5.plist");
        f << broken;
    }
    // Posted without reading the thread first, so the write path has to notice the damage and save
    // the old content by itself.
    post(5, "character", 7, false);
    std::ifstream aside(dataDir + "TalkLog5.plist.damaged");
    ASSERT_TRUE(aside.good());
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, broken);
    EXPECT_EQ(data.getTalkLogMap(5).size(), 1u);
}

TEST_F(TalkLogTest, APostAfterAGapDoesNotOverwriteTheNewest) {
    engine::ValueMap thread;
    // Three entries with highest key 4. A next key taken from the entry count would be 3 + 1 = 4
    // and replace m4; it has to be the highest key plus one, 5.
    for (int k : {1, 2, 4}) {
        thread[std::to_string(k)] = Value(engine::ValueMap{{"post_user", Value("player")},
                                                          {"contents", Value("m" + std::to_string(k))},
                                                          {"post_timestamp", Value(k)},
                                                          {"kidoku", Value(true)}});
    }
    ASSERT_TRUE(data.writeTalkData(2, thread));
    post(2, "character", 9, false, "new");
    auto stored = data.getTalkLogMap(2);
    EXPECT_EQ(engine::valueAt(stored.at("4").asValueMap(), "contents").asString(), "m4");
    EXPECT_EQ(engine::valueAt(stored.at("5").asValueMap(), "contents").asString(), "new");
}

// Every reader takes the post with the highest key as the newest, gaps or not.
TEST_F(TalkLogTest, TheNewestPostIsTheOneWithTheHighestKey) {
    auto record = [](int time, bool kidoku) {
        engine::ValueMap r{{"post_user", Value("character")},
                           {"contents", Value("m" + std::to_string(time))},
                           {"post_timestamp", Value(time)}};
        // Unread posts leave the entry out altogether, so a missing kidoku must count as unread.
        if (kidoku) r["kidoku"] = Value(true);
        return Value(r);
    };
    engine::ValueMap thread{{"1", record(1, true)}, {"2", record(2, true)}, {"3", record(3, true)},
                            {"5", record(5, false)}};
    ASSERT_TRUE(data.writeTalkData(1, thread));
    EXPECT_EQ(data.getNotReadCount(1), 1);  // key 5, past the entry count of 4

    // At the cap the fifty newest are kept in their order, the gap closed.
    thread.clear();
    // Keys 1 to 51 without 50 make exactly fifty posts. The new one is the fifty-first, so m1 is
    // dropped: keys 2 to 49 become 1 to 48, 51 becomes 49 and the new post takes 50.
    for (int k = 1; k <= 51; ++k)
        if (k != 50) thread[std::to_string(k)] = record(k, true);
    ASSERT_TRUE(data.writeTalkData(2, thread));
    post(2, "character", 60, true, "new");
    auto stored = data.getTalkLogMap(2);
    ASSERT_EQ(stored.size(), 50u);
    EXPECT_EQ(engine::valueAt(stored.at("1").asValueMap(), "contents").asString(), "m2");
    EXPECT_EQ(engine::valueAt(stored.at("48").asValueMap(), "contents").asString(), "m49");
    EXPECT_EQ(engine::valueAt(stored.at("49").asValueMap(), "contents").asString(), "m51");
    EXPECT_EQ(engine::valueAt(stored.at("50").asValueMap(), "contents").asString(), "new");
}

TEST_F(TalkLogTest, TimesInAThreadNeverGoBackwards) {
    post(3, "player", 100, true, "a");
    post(3, "character", 40, true, "b");  // the clock was set back
    post(3, "player", 120, true, "c");
    auto stored = data.getTalkLogMap(3);
    // The time 40 is raised to that of the post before it, 100. The third post is already later
    // and keeps its own 120.
    EXPECT_EQ(engine::valueAt(stored.at("2").asValueMap(), "post_timestamp").asInt(), 100);
    EXPECT_EQ(engine::valueAt(stored.at("3").asValueMap(), "post_timestamp").asInt(), 120);
}
