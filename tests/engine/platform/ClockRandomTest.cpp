#include <climits>
#include <ctime>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"

using engine::Clock;
using engine::Random;

TEST(Clock, SourceReplacesTheSystemClockUntilCleared) {
    int64_t fake = 1700000000;
    Clock::setSource([&fake] { return fake; });
    EXPECT_EQ(Clock::now(), 1700000000);
    fake += 86400;
    EXPECT_EQ(Clock::now(), 1700086400);

    Clock::setSource(nullptr);
    int64_t before = std::time(nullptr);
    int64_t now = Clock::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 5);
}

namespace {
struct Draws {
    std::vector<int> dice;
    std::vector<int> wide;
    float unit;
    bool operator==(const Draws&) const = default;
};

Draws drawAfterSeed(uint32_t seed) {
    Random::seed(seed);
    Draws d;
    for (int i = 0; i < 8; ++i) d.dice.push_back(Random::nextInt(1, 6));
    for (int i = 0; i < 3; ++i) d.wide.push_back(Random::nextInt(-1000, 1000));
    d.unit = Random::nextFloat();
    return d;
}
}  // namespace

TEST(Random, ASeedGivesTheSameSequenceOnEveryPlatform) {
    // Expected values come from an independent MT19937 and the documented mapping (rejection, then
    // remainder; the top 24 bits for floats), so a change of standard library cannot move them.
    const Draws seed1{{2, 6, 1, 3, 2, 2, 6, 6}, {-239, 689, 52}, 0.39658069610595703f};
    const Draws seed2{{1, 4, 6, 1, 3, 4, 1, 2}, {679, 509, -784}, 0.15442663431167603f};
    EXPECT_EQ(drawAfterSeed(1), seed1);
    EXPECT_EQ(drawAfterSeed(2), seed2);
    EXPECT_EQ(drawAfterSeed(1), seed1);
}

TEST(Random, RangesIncludeBothEndsAndAcceptReversedBounds) {
    Random::seed(7);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        int v = Random::nextInt(3, 1);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(Random::nextInt(5, 5), 5);

    // The full int range has a span of 2^32, one more than 32 bits of arithmetic can hold.
    std::set<bool> signs;
    for (int i = 0; i < 64; ++i) signs.insert(Random::nextInt(INT_MIN, INT_MAX) < 0);
    EXPECT_EQ(signs.size(), 2u);

    float lowest = 1, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        float f = Random::nextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}
