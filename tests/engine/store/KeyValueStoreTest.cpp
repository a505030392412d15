/*
 * Checks the store's everyday behaviour: defaults, typed values, conversions, grouped writes, odd
 * keys, reopening and failed opens. Most tests use a store that the fixture has already opened in
 * an empty folder; those on the second fixture open their own, because they start closed or need
 * two. The captured log is part of the contract: ordinary use, including absent keys and values
 * that don't convert, must log nothing, while use of a closed store and failed opens must leave a
 * line.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/store/StoreFixture.h"

namespace engine::test {
namespace {

class KeyValueStoreTest : public StoreFixture {
protected:
    void SetUp() override {
        // Creates the folder that pathOf needs and starts the log capture, so it must come before
        // the open. If the open fails, the fatal assertion here keeps the test body from running.
        StoreFixture::SetUp();
        path_ = pathOf("store.db");
        ASSERT_TRUE(store_.open(path_));
    }

    std::string path_;
    // Destroyed only after TearDown has deleted the folder, so a test that needs the file closed
    // must call close itself.
    KeyValueStore store_;
};

TEST_F(KeyValueStoreTest, AbsentKeysReadAsTheGivenDefault) {
    EXPECT_FALSE(store_.hasKey("missing"));
    EXPECT_FALSE(store_.getBoolForKey("missing"));
    EXPECT_TRUE(store_.getBoolForKey("missing", true));
    EXPECT_EQ(store_.getIntegerForKey("missing"), 0);
    EXPECT_EQ(store_.getIntegerForKey("missing", 50), 50);
    EXPECT_EQ(store_.getStringForKey("missing"), "");
    EXPECT_EQ(store_.getStringForKey("missing", "stop"), "stop");
    // A missing key is a normal answer, not an error worth a log line.
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(KeyValueStoreTest, TypedValuesRoundTrip) {
    // A stored false must win over a default of true, and the int limits must survive.
    store_.setBoolForKey("bgm_enable", false);
    store_.setBoolForKey("TUTORIAL_END", true);
    store_.setIntegerForKey("min", INT_MIN);
    store_.setIntegerForKey("max", INT_MAX);
    store_.setIntegerForKey("zero", 0);
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // after "a".
    const std::string withNul("a\0b", 3);
    const std::string big(200000, 'x');
    store_.setStringForKey("playing_bgm", "sounds/bgm_menu.mp3");
    store_.setStringForKey("nul", withNul);
    store_.setStringForKey("big", big);
    store_.setStringForKey("empty", "");
    store_.setStringForKey("chinese", "亲密度");

    // The defaults in these reads differ from the stored values, so a lost value can't pass by
    // accident: a missing "min" would read as 7.
    EXPECT_FALSE(store_.getBoolForKey("bgm_enable", true));
    EXPECT_TRUE(store_.getBoolForKey("TUTORIAL_END", false));
    EXPECT_EQ(store_.getIntegerForKey("min", 7), INT_MIN);
    EXPECT_EQ(store_.getIntegerForKey("max", 7), INT_MAX);
    EXPECT_EQ(store_.getIntegerForKey("zero", 7), 0);
    EXPECT_EQ(store_.getStringForKey("playing_bgm", "stop"), "sounds/bgm_menu.mp3");
    EXPECT_EQ(store_.getStringForKey("nul"), withNul);
    EXPECT_EQ(store_.getStringForKey("big"), big);
    // An empty string is a stored value and wins over the default; only an absent key gives
    // "stop".
    EXPECT_EQ(store_.getStringForKey("empty", "stop"), "");
    EXPECT_TRUE(store_.hasKey("empty"));
    EXPECT_EQ(store_.getStringForKey("chinese"), "亲密度");
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(KeyValueStoreTest, WritesCommittedTogetherAreReadBackInsideAndAfterwards) {
    store_.commitTogether([&] {
        store_.setIntegerForKey("a", 1);
        EXPECT_EQ(store_.getIntegerForKey("a"), 1);  // a read inside sees the write before it
        // SQLite refuses to begin a transaction inside another, so the nested call has to become
        // part of the outer one; the empty log confirms that no statement failed.
        store_.commitTogether([&] { store_.setStringForKey("b", "two"); });  // joins the outer one
    });
    EXPECT_EQ(store_.getIntegerForKey("a"), 1);
    EXPECT_EQ(store_.getStringForKey("b"), "two");
    EXPECT_TRUE(logLines_.empty()) << logLines_.front();
}

TEST_F(KeyValueStoreTest, OverwriteAndDelete) {
    store_.setIntegerForKey("app_money", 300);
    store_.setIntegerForKey("app_money", 120);
    EXPECT_EQ(store_.getIntegerForKey("app_money"), 120);

    // A later set of another type replaces the value and its type.
    store_.setStringForKey("app_money", "many");
    // "many" is no number, so the default comes back. An answer of 120 would mean that the old
    // integer had survived the change of type.
    EXPECT_EQ(store_.getIntegerForKey("app_money", -1), -1);

    store_.deleteValueForKey("app_money");
    EXPECT_FALSE(store_.hasKey("app_money"));
    EXPECT_EQ(store_.getIntegerForKey("app_money", 9), 9);
    // Deleting a key that was never set is allowed and, as the next line checks, silent.
    store_.deleteValueForKey("never_set");
    EXPECT_TRUE(logLines_.empty());
}

// One write and the read that follows it. The cases share the key "k" in one store, so each also
// replaces the value, and often the type, left by the case before.
struct Conversion {
    const char* name;
    std::function<void(KeyValueStore&)> store;
    std::function<void(KeyValueStore&)> check;
};

TEST_F(KeyValueStoreTest, ValuesReadAsAnotherTypeConvertOrGiveTheDefault) {
    // Numbers are true unless zero, and a stored bool reads as 1 or 0. Text becomes an int only if
    // all of it is a number: outer spaces are ignored and "2.9" is cut to 2, but "12abc" gives the
    // default. So does "2147483648", one past the largest int, which neither wraps nor stops at
    // the limit.
    const std::vector<Conversion> cases = {
        {"int as bool, non-zero", [](KeyValueStore& s) { s.setIntegerForKey("k", -3); },
         [](KeyValueStore& s) { EXPECT_TRUE(s.getBoolForKey("k", false)); }},
        {"int as bool, zero", [](KeyValueStore& s) { s.setIntegerForKey("k", 0); },
         [](KeyValueStore& s) { EXPECT_FALSE(s.getBoolForKey("k", true)); }},
        {"int as string", [](KeyValueStore& s) { s.setIntegerForKey("k", -42); },
         [](KeyValueStore& s) { EXPECT_EQ(s.getStringForKey("k", "d"), "-42"); }},
        {"bool as int", [](KeyValueStore& s) { s.setBoolForKey("k", true); },
         [](KeyValueStore& s) { EXPECT_EQ(s.getIntegerForKey("k", 5), 1); }},
        {"bool as string", [](KeyValueStore& s) { s.setBoolForKey("k", false); },
         [](KeyValueStore& s) { EXPECT_EQ(s.getStringForKey("k", "d"), "0"); }},
        {"numeric string as int", [](KeyValueStore& s) { s.setStringForKey("k", "12"); },
         [](KeyValueStore& s) { EXPECT_EQ(s.getIntegerForKey("k", 5), 12); }},
        {"padded negative string as int", [](KeyValueStore& s) { s.setStringForKey("k", " -7 "); },
         [](KeyValueStore& s) { EXPECT_EQ(s.getIntegerForKey("k", 5), -7); }},
        {"decimal string as int truncates", [](KeyValueStore& s) { s.setStringForKey("k", "2.9"); },
         [](KeyValueStore& s) { EXPECT_EQ(s.getIntegerForKey("k", 5), 2); }},
        {"smallest int as string", [](KeyValueStore& s) { s.setStringForKey("k", "-2147483648"); },
         [](KeyValueStore& s) { EXPECT_EQ(s.getIntegerForKey("k", 5), INT_MIN); }},
        {"string past int range", [](KeyValueStore& s) { s.setStringForKey("k", "2147483648"); },
         [](KeyValueStore& s) { EXPECT_EQ(s.getIntegerForKey("k", 5), 5); }},
        {"number with trailing text", [](KeyValueStore& s) { s.setStringForKey("k", "12abc"); },
         [](KeyValueStore& s) { EXPECT_EQ(s.getIntegerForKey("k", 5), 5); }},
        {"empty string as int and bool", [](KeyValueStore& s) { s.setStringForKey("k", ""); },
         [](KeyValueStore& s) {
             // Empty text doesn't count as zero or false: 5 and true are the defaults coming back.
             EXPECT_EQ(s.getIntegerForKey("k", 5), 5);
             EXPECT_TRUE(s.getBoolForKey("k", true));
         }},
        {"word as int and bool", [](KeyValueStore& s) { s.setStringForKey("k", "stop"); },
         [](KeyValueStore& s) {
             EXPECT_EQ(s.getIntegerForKey("k", 5), 5);
             // Asked with both defaults, because a reader that always answered true would pass the
             // first check alone.
             EXPECT_TRUE(s.getBoolForKey("k", true));
             EXPECT_FALSE(s.getBoolForKey("k", false));
         }},
        {"\"true\" as bool and int", [](KeyValueStore& s) { s.setStringForKey("k", "TRUE"); },
         [](KeyValueStore& s) {
             EXPECT_TRUE(s.getBoolForKey("k", false));
             // The words for true and false also work as ints, in any letter case as "TRUE" shows,
             // so this is 1 and not the default.
             EXPECT_EQ(s.getIntegerForKey("k", 5), 1);
         }},
        {"\"false\" as bool", [](KeyValueStore& s) { s.setStringForKey("k", "false"); },
         [](KeyValueStore& s) { EXPECT_FALSE(s.getBoolForKey("k", true)); }},
        {"\"0\" as bool", [](KeyValueStore& s) { s.setStringForKey("k", "0"); },
         [](KeyValueStore& s) { EXPECT_FALSE(s.getBoolForKey("k", true)); }},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.name);
        c.store(store_);
        c.check(store_);
    }
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreStoredLiterally) {
    // Keys are data: none of these may change what a statement does or collide with another key.
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "100%",
        "story_key_readed_%s%d%n",
        "'; DROP TABLE kv; --",
        "\" OR 1=1 --",
        "a_b",
        "a%b",
        "",
        " ",
        std::string("a\0b", 3),
        "a",
        "daily_bonus_2016-3-7",
        "story_key_readed_第一话",
    };
    // Each value carries its key and index, so a mix-up shows which entry was read: if the key
    // with the zero byte were cut to "a", it would return "a|11" instead of its own text with 10.
    for (size_t i = 0; i < keys.size(); ++i)
        store_.setStringForKey(keys[i], keys[i] + "|" + std::to_string(i));
    // Reads start only after every write is done; checking each key right after its write would
    // miss a later key overwriting it.
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store_.getStringForKey(keys[i]), keys[i] + "|" + std::to_string(i));
    }
    // Taken as a pattern, this key would match "a_b" as well, so the delete must compare keys
    // exactly.
    store_.deleteValueForKey("a%b");
    EXPECT_FALSE(store_.hasKey("a%b"));
    EXPECT_TRUE(store_.hasKey("a_b"));
    EXPECT_TRUE(store_.hasKey("a"));
    // Only the lower-case "a" was stored, so keys differ by letter case.
    EXPECT_FALSE(store_.hasKey("A"));
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(KeyValueStoreTest, ReopenKeepsEverything) {
    for (int i = 0; i < 500; ++i) store_.setIntegerForKey("chara_closeness_" + std::to_string(i), i);
    store_.setBoolForKey("se_enable", false);
    store_.setStringForKey("playing_bgm", "stop");
    // One key is changed and one deleted after the first writes, so the file must hold the latest
    // state and not merely every write once made.
    store_.setIntegerForKey("chara_closeness_3", 100);
    store_.deleteValueForKey("chara_closeness_4");
    // Needed before the second object opens the file, since a store held open elsewhere is
    // refused.
    store_.close();
    EXPECT_FALSE(store_.isOpen());

    // A separate object has nothing in memory, so its answers come from the file.
    KeyValueStore other;
    ASSERT_TRUE(other.open(path_));
    for (int i = 0; i < 500; ++i) {
        if (i == 3 || i == 4) continue;
        // Key 0 holds the value 0; with the usual default of 0 its loss would go unnoticed, hence
        // -1.
        ASSERT_EQ(other.getIntegerForKey("chara_closeness_" + std::to_string(i), -1), i);
    }
    EXPECT_EQ(other.getIntegerForKey("chara_closeness_3"), 100);
    EXPECT_FALSE(other.hasKey("chara_closeness_4"));
    EXPECT_FALSE(other.getBoolForKey("se_enable", true));
    EXPECT_EQ(other.getStringForKey("playing_bgm"), "stop");
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(KeyValueStoreTest, OpeningAnotherPathSwitchesStores) {
    store_.setIntegerForKey("k", 1);
    // No close is needed first: opening another path leaves the old store, whose value must still
    // be there when it is opened again.
    ASSERT_TRUE(store_.open(pathOf("second.db")));
    EXPECT_EQ(store_.getPath(), pathOf("second.db"));
    EXPECT_FALSE(store_.hasKey("k"));
    // The same key gets another value here, so reading 1 at the end proves that the two files stay
    // separate.
    store_.setIntegerForKey("k", 2);
    ASSERT_TRUE(store_.open(path_));
    EXPECT_EQ(store_.getIntegerForKey("k"), 1);
}

// Cases that start without an open store.
using KeyValueStoreOpenTest = StoreFixture;

TEST_F(KeyValueStoreOpenTest, UseWhileClosedGivesDefaultsAndLogsOnce) {
    KeyValueStore store;
    EXPECT_FALSE(store.isOpen());
    store.setIntegerForKey("app_money", 10);
    store.setBoolForKey("bgm_enable", false);
    store.setStringForKey("playing_bgm", "x");
    store.deleteValueForKey("app_money");
    EXPECT_EQ(store.getIntegerForKey("app_money", 3), 3);
    EXPECT_TRUE(store.getBoolForKey("bgm_enable", true));
    EXPECT_EQ(store.getStringForKey("playing_bgm", "stop"), "stop");
    EXPECT_FALSE(store.hasKey("app_money"));
    // Eight calls on the closed store, four of them writes, produce a single line.
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_NE(logLines_[0].find("KeyValueStore"), std::string::npos);

    // The dropped writes never reach a store opened later.
    ASSERT_TRUE(store.open(pathOf("store.db")));
    EXPECT_FALSE(store.hasKey("app_money"));
    store.close();
    // Called for its log line alone. An open and close in between makes the store report again, so
    // the limit of one line holds for each closed spell and not for the object's lifetime.
    store.getIntegerForKey("app_money");
    EXPECT_EQ(logLines_.size(), 2u);
}

TEST_F(KeyValueStoreOpenTest, OpenFailsCleanlyWhereNoStoreCanBe) {
    KeyValueStore store;
    // The missing folders are not created; the open fails and its line names the path.
    EXPECT_FALSE(store.open(pathOf("no/such/folder/store.db")));
    EXPECT_FALSE(store.isOpen());
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_NE(logLines_[0].find("no/such/folder/store.db"), std::string::npos);

    // A folder at the path is not a damaged store: it must stay where it is, untouched.
    std::filesystem::create_directories(pathOf("dir.db"));
    writeFile(pathOf("dir.db") + "/inside", "keep");
    // The folder holds a file, so both a move and a deletion would be noticed below.
    EXPECT_FALSE(store.open(pathOf("dir.db")));
    EXPECT_EQ(readFile(pathOf("dir.db") + "/inside"), "keep");
    EXPECT_FALSE(std::filesystem::exists(pathOf("dir.db.damaged")));
    EXPECT_EQ(logLines_.size(), 2u);
}

TEST_F(KeyValueStoreOpenTest, AStoreHeldOpenElsewhereIsNotTakenOver) {
    KeyValueStore holder;
    ASSERT_TRUE(holder.open(pathOf("store.db")));
    holder.setIntegerForKey("k", 1);
    KeyValueStore intruder;
    // A locked file must not be mistaken for a damaged one: moving it aside would take the data
    // from under the holder, which still has to read its value afterwards.
    EXPECT_FALSE(intruder.open(pathOf("store.db")));
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_NE(logLines_[0].find("in use"), std::string::npos) << logLines_[0];
    EXPECT_FALSE(std::filesystem::exists(pathOf("store.db.damaged")));
    EXPECT_EQ(holder.getIntegerForKey("k"), 1);
}

}  // namespace
}  // namespace engine::test
