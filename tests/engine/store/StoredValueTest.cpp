#include "engine/store/StoredValue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace engine::test {
namespace {

using Kind = StoredValue::Kind;

// Kinds the store's own setters never write (reals, blobs, nulls) still reach the readers when
// the file was written by another tool; they must convert or read as unreadable, never throw.
TEST(StoredValue, EveryKindConvertsOrIsUnreadable) {
    struct Case {
        StoredValue value;
        std::optional<int> asInt;
        std::optional<bool> asBool;
        std::optional<std::string> asString;
    };
    const std::vector<Case> cases = {
        {{Kind::Null, 0, 0, ""}, std::nullopt, std::nullopt, std::nullopt},
        {{Kind::Integer, 5000000000LL, 0, ""}, std::nullopt, true, "5000000000"},
        {{Kind::Integer, -2147483648LL, 0, ""}, -2147483648, true, "-2147483648"},
        {{Kind::Real, 0, -2.75, ""}, -2, true, "-2.75"},
        {{Kind::Real, 0, 0.0, ""}, 0, false, "0"},
        {{Kind::Real, 0, 1e300, ""}, std::nullopt, true, "1e+300"},
        {{Kind::Text, 0, 0, "1e3"}, 1000, true, "1e3"},
        {{Kind::Text, 0, 0, "nan"}, std::nullopt, std::nullopt, "nan"},
        {{Kind::Text, 0, 0, "No"}, std::nullopt, false, "No"},
        {{Kind::Text, 0, 0, "0x10"}, std::nullopt, std::nullopt, "0x10"},
        {{Kind::Blob, 0, 0, std::string("\0\1", 2)}, std::nullopt, std::nullopt, std::string("\0\1", 2)},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].value.asInt(), cases[i].asInt);
        EXPECT_EQ(cases[i].value.asBool(), cases[i].asBool);
        EXPECT_EQ(cases[i].value.asString(), cases[i].asString);
    }
}

}  // namespace
}  // namespace engine::test
