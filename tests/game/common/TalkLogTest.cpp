#include <filesystem>
#include <fstream>

#include "Common/DataManager.h"
#include "tests/game/support/GameFixture.h"

using common::DataManager;
using engine::Value;

class TalkLogTest : public gametest::GameTest {
protected:
    DataManager& data = DataManager::getInstance();
    void post(int chara, const char* who, int time, bool kidoku, const std::string& text = "") {
        ASSERT_TRUE(data.addTalkLog(chara, Value(who), Value(text.empty() ? std::string(who) : text), Value(time), kidoku));
    }
};

TEST_F(TalkLogTest, TheFiftyFirstPostDropsTheOldestAndRenumbers) {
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
    EXPECT_FALSE(data.isKidoku(1, 100));
    post(1, "character", 101, true);
    EXPECT_TRUE(data.isKidoku(1, 100));
    EXPECT_FALSE(data.isKidoku(2, 0));  // no thread at all
}

TEST_F(TalkLogTest, UnreadCountIsTheUnbrokenRunAtTheNewestEnd) {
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
    int chara = 1;
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.read.size(); ++i) post(chara, "character", static_cast<int>(i), c.read[i]);
        EXPECT_EQ(data.getNotReadCount(chara), c.expected) << "character " << chara;
        ++chara;
    }
    EXPECT_EQ(data.getAllNotReadCount(), 2 + 1 + 0 + 2);
}

TEST_F(TalkLogTest, ADamagedThreadReadsEmptyAndIsReplacedWhole) {
    {
        std::ofstream f(dataDir + "TalkLog4.plist");
        f << "<?xml version=\"1.0\"?><plist><dict><key>1</key><dict>";  // cut off mid-write
    }
    EXPECT_TRUE(data.getTalkLogMap(4).empty());
    EXPECT_EQ(data.getNotReadCount(4), 0);
    post(4, "character", 5, false);
    EXPECT_EQ(data.getNotReadCount(4), 1);
    // The rewrite left no temporary file behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dataDir))
        if (e.path().filename().string().rfind("TalkLog4", 0) == 0) ++files;
    EXPECT_EQ(files, 1);
}
