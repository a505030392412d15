/*
 * Checks how a save under the earlier file name is taken over by moveEarlierSave. The fixture
 * builds an earlier save with unmerged writes, the tests run the move on a data folder, and the
 * result is read back through a fresh store.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AppFixture.h"
#include "app/AppSetup.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

class EarlierSaveTest : public AppTest {
protected:
    // A save under the earlier name as a killed game leaves it: the last writes only in its
    // write-ahead log, copied while the store that wrote them was still open.
    void writeEarlierSave(const fs::path& folder, int money) {
        fs::path scratch = dir / "scratch";
        fs::create_directories(scratch);
        // Must stay open until the copy below is done: closing the last SQLite connection folds
        // the log into the database and deletes it.
        engine::KeyValueStore writer;
        ASSERT_TRUE(writer.open((scratch / app::EarlierSaveFileName).string()));
        writer.setIntegerForKey("app_money", money);
        fs::create_directories(folder);
        // Copies the log files beside the database too, as the newest money value may be only
        // there.
        for (const auto& entry : fs::directory_iterator(scratch))
            fs::copy_file(entry.path(), folder / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    }
    static int moneyIn(const fs::path& file) {
        engine::KeyValueStore reader;
        EXPECT_TRUE(reader.open(file.string()));
        // The default of -1 tells a missing value from a stored one.
        return reader.getIntegerForKey("app_money", -1);
    }
};

TEST_F(EarlierSaveTest, MovesWithItsUnfoldedWritesAndLeavesNothingBehind) {
    fs::path data = dir / "data";
    writeEarlierSave(data, 4321);
    // Proves the setup really left a log, or the test would pass without moving one.
    ASSERT_TRUE(fs::exists(data / (std::string(app::EarlierSaveFileName) + "-wal")));

    ASSERT_TRUE(app::moveEarlierSave(data.string()));

    EXPECT_FALSE(fs::exists(data / app::EarlierSaveFileName));
    EXPECT_FALSE(fs::exists(data / (std::string(app::EarlierSaveFileName) + "-wal")));
    EXPECT_EQ(moneyIn(data / app::SaveFileName), 4321);
}

TEST_F(EarlierSaveTest, ASaveUnderTheNewNameIsNeverReplaced) {
    fs::path data = dir / "data";
    writeEarlierSave(data, 1);
    {
        engine::KeyValueStore current;
        ASSERT_TRUE(current.open((data / app::SaveFileName).string()));
        current.setIntegerForKey("app_money", 2);
    }

    ASSERT_TRUE(app::moveEarlierSave(data.string()));

    EXPECT_EQ(moneyIn(data / app::SaveFileName), 2);
    // The earlier save stays on disk when the new name is taken, so the call succeeds without
    // moving or deleting anything.
    EXPECT_TRUE(fs::exists(data / app::EarlierSaveFileName));
}

TEST_F(EarlierSaveTest, NoEarlierSaveIsNothingToDo) {
    fs::path data = dir / "data";
    fs::create_directories(data);
    EXPECT_TRUE(app::moveEarlierSave(data.string()));
    EXPECT_FALSE(fs::exists(data / app::SaveFileName));
}

}  // namespace
}  // namespace apptest
