#include "tests/game/training/TrainingFixture.h"
#include <cmath>
#include <set>

#include "engine/textures/SpriteFrameCache.h"

using namespace engine;
using trainingtest::TrainingTest;

class TrainingCustomerVisitTest : public TrainingTest {
protected:
    // Seconds of frames until the customer layer's raw count changes from `before` (at most
    // `limit` seconds); -1 when it does not.
    static double secondsUntilArrival(double limit) {
        int before = screen()->getRawCustomerCount();
        for (int frame = 1; frame <= static_cast<int>(limit * 60); ++frame) {
            frames(1);
            if (screen()->getRawCustomerCount() != before) return frame / 60.0;
        }
        return -1;
    }
};

TEST_F(TrainingCustomerVisitTest, AbsentTimeRefillsThePlaceAndSetsTheFirstArrival) {
    struct Case {
        const char* what;
        int remaining;
        int secondsAway;  // since the last tap; 0 stored tap time means never
        int restored;
        double nextArrival;  // seconds after entering; -1 for none within 30 s
    };
    const Case cases[] = {
        {"first visit", 0, -1, 5, -1},
        {"25 s away with 1 left", 1, 25, 2, 5},
        {"3 s away with none left", 0, 3, 0, 7},
        {"3 s away with 4 left", 4, 3, 4, 10},
        {"an hour away with 2 left", 2, 3600, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data().setCustomerRemainingCount(1, c.remaining);
        KeyValueStore::getInstance().setIntegerForKey(
            "customer_touched_time_1", c.secondsAway < 0 ? 0 : static_cast<int>(now) - c.secondsAway);
        open(1);
        EXPECT_EQ(screen()->getCustomerCount(), c.restored);
        double arrival = secondsUntilArrival(30);
        if (c.nextArrival < 0) {
            EXPECT_EQ(arrival, -1);
        } else {
            EXPECT_NEAR(arrival, c.nextArrival, 1.5 / 60);
            EXPECT_EQ(screen()->getCustomerCount(), c.restored + 1);
            // Later arrivals come every 10 s until the place is full.
            if (c.restored + 1 < TrainingScene::CustomerCapacity) {
                EXPECT_NEAR(secondsUntilArrival(30), 10, 1.5 / 60);
            }
        }
        open(2);  // leave, storing what was on screen
    }
}

TEST_F(TrainingCustomerVisitTest, LeavingStoresTheCustomersOnScreenForThatPlace) {
    open(1);
    ASSERT_TRUE(tapCustomer());
    ASSERT_TRUE(tapCustomer());
    open(2);
    EXPECT_EQ(data().getCustomerRemainingCount(1), 3);
    EXPECT_EQ(data().getCustomerTouchedTime(1), now);
    EXPECT_EQ(data().getCustomerRemainingCount(2), 0);  // stored when place 2 is left
}

TEST_F(TrainingCustomerVisitTest, TheArrivalTimerNeverMakesASixthChild) {
    open(1);
    ASSERT_EQ(screen()->getRawCustomerCount(), 5);
    frames(60 * 35);
    EXPECT_EQ(screen()->getRawCustomerCount(), 5);

    // A tapped customer still counts for the timer while it fades out...
    ASSERT_TRUE(tapCustomer());
    EXPECT_EQ(screen()->getRawCustomerCount(), 5);
    EXPECT_EQ(screen()->getCustomerCount(), 4);
    // ...but the items, which count only walking customers, may fill its place at once.
    auto item = Node::create();
    item->setName("training_item_immediately_appearance");
    NotificationCenter::getInstance().postNotification("training_item_use", item);
    EXPECT_EQ(screen()->getRawCustomerCount(), 6);
    EXPECT_EQ(screen()->getCustomerCount(), 5);
    frames(60);  // the tapped one has gone
    EXPECT_EQ(screen()->getRawCustomerCount(), 5);
    frames(60 * 20);
    EXPECT_EQ(screen()->getRawCustomerCount(), 5);
}

TEST_F(TrainingCustomerVisitTest, AnArrivalDueWhenThePlaceHasFilledUpAddsNoOne) {
    // Four waiting, so the arrival timer runs; the item fills the place before it fires.
    data().setCustomerRemainingCount(1, 4);
    KeyValueStore::getInstance().setIntegerForKey("customer_touched_time_1", static_cast<int>(now) - 3);
    open(1);
    ASSERT_EQ(screen()->getRawCustomerCount(), 4);
    auto item = Node::create();
    item->setName("training_item_immediately_appearance");
    NotificationCenter::getInstance().postNotification("training_item_use", item);
    ASSERT_EQ(screen()->getRawCustomerCount(), 5);
    frames(60 * 25);  // past the arrival that was due after 10 s, and one more period
    EXPECT_EQ(screen()->getRawCustomerCount(), 5);
}

TEST_F(TrainingCustomerVisitTest, ATappedCustomerLeavesAndTheNextArrivesTenSecondsLater) {
    open(1);
    ASSERT_TRUE(tapCustomer());
    // The popup rises for 0.5 s, then the customer fades for 0.4 s and goes.
    int framesToLeave = 0;
    while (screen()->getRawCustomerCount() == 5 && framesToLeave < 120) {
        frames(1);
        ++framesToLeave;
    }
    EXPECT_NEAR(framesToLeave / 60.0, 0.9, 1.5 / 60);
    EXPECT_NEAR(secondsUntilArrival(15), 10, 1.5 / 60);
    EXPECT_EQ(screen()->getRawCustomerCount(), 5);
}

TEST_F(TrainingCustomerVisitTest, CustomersWalkInsideThePlacesBandAndLowerOnesAreDrawnInFront) {
    open(1);
    float top = Director::getInstance().getWinSize().height - 560;  // customerMaxY of place 1
    for (int step = 0; step < 8; ++step) {
        frames(45);
        for (TrainingCustomer* c : customers()) {
            EXPECT_GE(c->getPositionY(), 210 - 0.01f);
            EXPECT_LE(c->getPositionY(), top + 0.01f);
            EXPECT_GE(c->getPositionX(), 20 + 0.9f * static_cast<int>(c->getContentSize().width) - 1);
            EXPECT_LE(c->getPositionX(), 640 - 100 + 0.01f);
            EXPECT_EQ(c->getLocalZOrder(), 2500 - static_cast<int>(c->getPositionY()));
        }
    }
}

TEST_F(TrainingCustomerVisitTest, AttractButtonSummonsAFullPlaceOnItsFiftiethTap) {
    struct Case {
        const char* what;
        int customersBefore;
        int added;
    };
    for (const Case& c : {Case{"two customers", 2, 3}, Case{"a full place", 5, 0}}) {
        SCOPED_TRACE(c.what);
        data().setCustomerRemainingCount(3, 0);
        data().setNowCustomerTouchedTime(3);
        data().setTrainingLevel(1, 4);  // opens place 3
        open(3);
        ASSERT_TRUE(screen()->attractCustomers->isVisible());  // shown: fewer than five on entering
        frames(40);                                            // the badge's pop-in enables the button
        ASSERT_TRUE(screen()->btnAttractCustomers->isEnabled());
        for (int i = 0; i < c.customersBefore; ++i) screen()->addCustomer();

        KeyValueStore::getInstance().setIntegerForKey("training_attract_count", 2);
        tap(screen()->btnAttractCustomers);
        EXPECT_EQ(screen()->labelAttractCount->getString(), "1");
        EXPECT_EQ(screen()->getCustomerCount(), c.customersBefore);
        tap(screen()->btnAttractCustomers);
        EXPECT_FALSE(screen()->attractCustomers->isVisible());
        EXPECT_EQ(KeyValueStore::getInstance().getIntegerForKey("training_attract_count", 0), 50);
        EXPECT_EQ(screen()->getCustomerCount(), c.customersBefore + c.added);
        EXPECT_EQ(effectsPlayed("training_tap"), 2);
        audio->clear();
        open(1);
    }
}

TEST_F(TrainingCustomerVisitTest, AttractCounterIsSharedByAllPlacesAndTheBadgeHidesOnAFullPlace) {
    data().setCustomerRemainingCount(2, 1);
    data().setNowCustomerTouchedTime(2);
    open(2);
    EXPECT_EQ(screen()->labelAttractCount->getString(), "50");
    frames(40);
    tap(screen()->btnAttractCustomers);
    tap(screen()->btnAttractCustomers);
    open(1);  // a first visit: five customers, so no badge
    EXPECT_FALSE(screen()->attractCustomers->isVisible());
    data().setCustomerRemainingCount(2, 1);
    data().setNowCustomerTouchedTime(2);
    open(2);
    EXPECT_TRUE(screen()->attractCustomers->isVisible());
    EXPECT_EQ(screen()->labelAttractCount->getString(), "48");
    // The button waits for the badge's pop-in: a tap during it counts nothing.
    tap(screen()->btnAttractCustomers);
    EXPECT_EQ(KeyValueStore::getInstance().getIntegerForKey("training_attract_count", 0), 48);
}

TEST_F(TrainingCustomerVisitTest, CustomersComeInThePlacesLooksAndSpreadOverTheBand) {
    open(1);
    const engine::ValueVector& looks =
        engine::valueAt(screen()->trainingInfo, "imgCustomerPaths").asValueVector();
    ASSERT_GT(looks.size(), 1u);
    std::set<std::string> seen;
    for (int round = 0; round < 6; ++round) {
        for (TrainingCustomer* c : customers()) {
            bool listed = false;
            for (const engine::Value& look : looks)
                listed = listed || c->isFrameDisplayed(
                                       SpriteFrameCache::getInstance().getSpriteFrameByName(look.asString()));
            EXPECT_TRUE(listed);
            for (const engine::Value& look : looks)
                if (c->isFrameDisplayed(SpriteFrameCache::getInstance().getSpriteFrameByName(look.asString())))
                    seen.insert(look.asString());
        }
        // Spread: no two of the five stand on one spot, on entering or after walking.
        std::vector<TrainingCustomer*> all = customers();
        float closest = 1e9f;
        for (size_t a = 0; a < all.size(); ++a)
            for (size_t b = a + 1; b < all.size(); ++b) {
                float dx = all[a]->getPositionX() - all[b]->getPositionX();
                float dy = all[a]->getPositionY() - all[b]->getPositionY();
                closest = std::min(closest, std::sqrt(dx * dx + dy * dy));
            }
        EXPECT_GT(closest, 40) << "round " << round;
        frames(round % 2 ? 180 : 5);
        for (TrainingCustomer* c : customers()) c->removeFromParent();
        for (int i = 0; i < 5; ++i) screen()->addCustomer();
    }
    EXPECT_GT(seen.size(), 1u) << "several looks";

    // A place that names one customer only still works.
    screen()->trainingInfo.erase("imgCustomerPaths");
    TrainingCustomer* single = screen()->addCustomer();
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->isFrameDisplayed(SpriteFrameCache::getInstance().getSpriteFrameByName(
        engine::valueAt(screen()->trainingInfo, "imgCustomerPath").asString())));
}
