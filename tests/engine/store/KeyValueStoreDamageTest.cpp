/*
 * Checks what opening does with a file that isn't a usable store: the file is renamed with a
 * ".damaged" suffix, its bytes unchanged, and an empty store takes its place. Each kind of damage
 * is made by a function that leaves a file at the fixture's path; the test reads its bytes, opens
 * the store and compares them with the renamed copy. Further tests cover repeated damage and an
 * empty file, which counts as new.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/StoreFixture.h"

namespace engine::test {
namespace {

class KeyValueStoreDamageTest : public StoreFixture {
protected:
    void SetUp() override {
        // The base must run first, since pathOf builds on the folder it creates.
        StoreFixture::SetUp();
        path_ = pathOf("store.db");
    }

    // A store big enough to span many pages, closed so that everything sits in the main file.
    static void makeRealStore(const std::string& path) {
        KeyValueStore s;
        ASSERT_TRUE(s.open(path));
        for (int i = 0; i < 2000; ++i) s.setStringForKey("key_" + std::to_string(i), std::string(100, 'v'));
        s.close();
    }

    // Expects a fresh, working store at path_ and the old bytes kept unchanged at aside.
    void expectFreshStoreWithOldFileAt(KeyValueStore& store, const std::string& aside,
                                       const std::string& oldBytes) {
        EXPECT_TRUE(store.isOpen());
        // Matters for the scribbled store, which did hold this key; finding it would mean that old
        // content was carried over.
        EXPECT_FALSE(store.hasKey("key_1"));
        // The calling test reads this value again after reopening the store.
        store.setIntegerForKey("app_money", 5);
        EXPECT_EQ(store.getIntegerForKey("app_money"), 5);
        ASSERT_TRUE(std::filesystem::exists(aside));
        // Compared as a bool so that a mismatch doesn't print the whole binary content.
        EXPECT_TRUE(readFile(aside) == oldBytes) << "the damaged file must be kept byte for byte";
    }

    std::string path_;
};

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> make;
};

TEST_F(KeyValueStoreDamageTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    const std::vector<Damage> cases = {
        {"garbage bytes",
         [](const std::string& path) {
             std::string garbage;
             // A fixed sequence, 7, 138, 13 and so on, so each run tests the same bytes.
             for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
             writeFile(path, garbage);
         }},
        {"text file", [](const std::string& path) { writeFile(path, "<plist><dict></dict></plist>\n"); }},
        {"store with scribbled pages",
         [](const std::string& path) {
             makeRealStore(path);
             std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
             // Overwrites bytes 12288 to 45055, inside a file that holds 200,000 bytes of values.
             // The start with the SQLite header stays intact, so the damage lies deeper than the
             // file's signature.
             f.seekp(3 * 4096);
             f << std::string(8 * 4096, '\xA5');
         }},
        {"database of another program",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
             // A valid SQLite file whose kv table has foreign columns: being readable as a
             // database isn't enough to be accepted as a store.
             ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2);", nullptr,
                                    nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        // A ".damaged" file left by the previous case would push this one to ".damaged.1" and fail
        // the checks below.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        d.make(path_);
        // Must be read before the open, which moves the file away.
        const std::string oldBytes = readFile(path_);
        // Making the damaged store may itself have used the log, and the count below is for this
        // open alone.
        logLines_.clear();

        KeyValueStore store;
        ASSERT_TRUE(store.open(path_));
        expectFreshStoreWithOldFileAt(store, path_ + ".damaged", oldBytes);
        ASSERT_EQ(logLines_.size(), 1u);
        EXPECT_NE(logLines_[0].find(path_ + " is damaged"), std::string::npos) << logLines_[0];
        EXPECT_NE(logLines_[0].find(path_ + ".damaged"), std::string::npos) << logLines_[0];
        store.close();

        // The fresh store is a sound one: it opens again without being moved aside.
        logLines_.clear();
        ASSERT_TRUE(store.open(path_));
        EXPECT_EQ(store.getIntegerForKey("app_money"), 5);
        EXPECT_TRUE(logLines_.empty());
        // The first free name after ".damaged", which a second move would have taken.
        EXPECT_FALSE(std::filesystem::exists(path_ + ".damaged.1"));
    }
}

TEST_F(KeyValueStoreDamageTest, EarlierDamagedCopiesAreNeverOverwritten) {
    writeFile(path_, "first damaged file, not a database at all");
    writeFile(path_ + "-wal", "its log");
    KeyValueStore store;
    ASSERT_TRUE(store.open(path_));
    store.close();
    // The log travels with its file, so it is never replayed into the fresh store.
    EXPECT_EQ(readFile(path_ + ".damaged-wal"), "its log");

    // Replaces the fresh store while it is closed, so the next open meets damage again with
    // ".damaged" already taken.
    writeFile(path_, "second damaged file, not a database either");
    ASSERT_TRUE(store.open(path_));
    EXPECT_EQ(readFile(path_ + ".damaged"), "first damaged file, not a database at all");
    EXPECT_EQ(readFile(path_ + ".damaged.1"), "second damaged file, not a database either");
    EXPECT_TRUE(store.isOpen());
}

TEST_F(KeyValueStoreDamageTest, EmptyFileIsAFreshStoreNotDamage) {
    // A crash during the very first open can leave an empty file; it holds nothing to keep.
    writeFile(path_, "");
    KeyValueStore store;
    ASSERT_TRUE(store.open(path_));
    store.setBoolForKey("TUTORIAL_END", true);
    EXPECT_TRUE(store.getBoolForKey("TUTORIAL_END"));
    EXPECT_FALSE(std::filesystem::exists(path_ + ".damaged"));
    EXPECT_TRUE(logLines_.empty());
}

}  // namespace
}  // namespace engine::test
