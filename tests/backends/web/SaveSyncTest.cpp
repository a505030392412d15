#include <gtest/gtest.h>

#include "engine/backends/web/SaveSync.h"

using namespace engine;

namespace {

class Syncs : public SyncPort {
public:
    void startSync() override { ++started; }
    int started = 0;
};

TEST(SaveSync, EveryChangeIsCopiedAndChangesDuringACopyGoInTheNextOne) {
    Syncs port;
    SaveSync sync(port);
    EXPECT_TRUE(sync.isSettled());
    sync.changed();
    EXPECT_EQ(port.started, 1);
    sync.changed();
    sync.changed();
    EXPECT_EQ(port.started, 1) << "one sync at a time";
    EXPECT_FALSE(sync.isSettled());
    sync.syncFinished(true);
    EXPECT_EQ(port.started, 2) << "the changes made meanwhile are copied at once";
    sync.syncFinished(true);
    EXPECT_TRUE(sync.isSettled());
    EXPECT_EQ(sync.completedSyncs(), 2u);
    sync.syncFinished(true);  // no sync runs: nothing to count
    EXPECT_EQ(sync.completedSyncs(), 2u);
}

TEST(SaveSync, AFailedCopyIsTriedOnceAtOnceThenWithTheNextChangeOrHiding) {
    Syncs port;
    SaveSync sync(port);
    sync.changed();
    sync.syncFinished(false);
    EXPECT_EQ(port.started, 2) << "a file changed under the copy: tried again at once";
    sync.syncFinished(false);
    EXPECT_EQ(sync.failedSyncs(), 2u);
    EXPECT_EQ(port.started, 2) << "no third try in a row";
    EXPECT_FALSE(sync.isSettled());
    sync.pageHidden();
    EXPECT_EQ(port.started, 3);
    sync.syncFinished(true);
    sync.pageHidden();
    EXPECT_EQ(port.started, 3) << "nothing left to copy";
    EXPECT_TRUE(sync.isSettled());
}

}  // namespace
