/*
 * Checks how JSON text becomes a Value tree and how the parser reports text it refuses. The first
 * test reads one document with a value of each type; the second pairs bad input with a fragment of
 * the expected message, which gives a position or a path.
 */
#include "engine/layout/JsonReader.h"

#include <gtest/gtest.h>

using engine::JsonReader;
using engine::Value;

TEST(JsonReader, KeepsTypesAndStructure) {
    Value v;
    std::string error;
    ASSERT_TRUE(
        JsonReader::parse(R"({"i": -7, "big": 3000000000, "d": 0.5, "s": "亲密度", "b": true, "n": null,
                                      "list": [1, [2, {"k": "v"}]]})",
                          v, error))
        << error;
    const auto& m = v.asValueMap();
    // Whole numbers that fit stay integers; 3000000000 is above the int limit of 2147483647.
    EXPECT_EQ(m.at("i").getType(), Value::Type::Integer);
    EXPECT_EQ(m.at("i").asInt(), -7);
    // Integers beyond an int are kept as doubles rather than wrapped.
    EXPECT_EQ(m.at("big").getType(), Value::Type::Double);
    EXPECT_DOUBLE_EQ(m.at("big").asDouble(), 3e9);
    EXPECT_EQ(m.at("d").getType(), Value::Type::Double);
    EXPECT_EQ(m.at("s").asString(), "亲密度");
    EXPECT_TRUE(m.at("b").asBool());
    EXPECT_TRUE(m.at("n").isNull());
    const auto& list = m.at("list").asValueVector();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].asValueVector()[1].asValueMap().at("k").asString(), "v");
}

TEST(JsonReader, ErrorsSayWhere) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // One bracket more than allowed on either side: balanced, so depth is the only thing wrong
    // with it.
    const std::string deep =
        std::string(JsonReader::MaxDepth + 1, '[') + std::string(JsonReader::MaxDepth + 1, ']');
    // Positions count from 1. In the first case the closing brace is the seventh character of the
    // second line. After a complete document, "trailing" begins at column 10 but is refused at 12,
    // where "tra" stops matching the literal true.
    const Case cases[] = {
        {"{\"a\": 1,\n \"b\": }", "line 2, column 7"},
        {"", "line 1, column 1"},
        {"{\"a\": 1} trailing", "line 1, column 12"},
        {"{\"a\": \"\xff\"}", "invalid string"},
        {R"({"list": [{"k": 1, "k": 2}]})", "duplicate key \"k\" at list[0]"},
        {deep, "nested deeper than 128 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Value v;
        std::string error;
        EXPECT_FALSE(JsonReader::parse(c.text, v, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // As deep as allowed still reads.
    const std::string deepest =
        std::string(JsonReader::MaxDepth, '[') + std::string(JsonReader::MaxDepth, ']');
    Value v;
    std::string error;
    EXPECT_TRUE(JsonReader::parse(deepest, v, error)) << error;
}
