/*
 * Checks how a Value reads as a kind other than the one it holds, and that containers are
 * independent after a copy. Reading the wrong kind gives a converted or empty result instead of an
 * error.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

TEST(Value, ConversionsBetweenScalarKinds) {
    struct Case {
        Value v;
        bool b;
        int i;
        double d;
        std::string s;
    };
    // Doubles lose their fraction as ints (2.5 gives 2) and stop at the int limits (1e12 gives
    // 2147483647). Text that is no number reads as 0 yet is true, while "0" is false.
    const Case cases[] = {
        {Value(), false, 0, 0, ""},
        {Value(true), true, 1, 1, "true"},
        {Value(42), true, 42, 42, "42"},
        {Value(2.5), true, 2, 2.5, "2.5"},
        {Value(3.0), true, 3, 3, "3"},
        {Value("17"), true, 17, 17, "17"},
        {Value("0"), false, 0, 0, "0"},
        {Value("abc"), true, 0, 0, "abc"},
        {Value(1e12), true, 2147483647, 1e12, "1000000000000"},
        {Value(-1e12), true, -2147483647 - 1, -1e12, "-1000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(c.v.asBool(), c.b);
        EXPECT_EQ(c.v.asInt(), c.i);
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d);
        EXPECT_EQ(c.v.asString(), c.s);
    }
}

TEST(Value, ContainersCopyDeeplyAndReadAsEmptyWhenAbsent) {
    ValueMap inner{{"name", Value("a")}};
    Value v(ValueMap{{"list", Value(ValueVector{Value(1), Value(inner)})}});
    Value copy = v;
    // Changes a list two levels down in the copy; if the containers were shared, v would grow to
    // three entries as well.
    copy.asValueMap()["list"].asValueVector().push_back(Value(2));
    EXPECT_EQ(v.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);
    EXPECT_FALSE(v == copy);

    // Const, so the reads below go through the const accessors, which cannot turn the number into
    // a container.
    const Value number(5);
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_TRUE(engine::valueAt(v.asValueMap(), "missing").isNull());
}
