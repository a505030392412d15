/*
 * Checks the conversions between floating-point numbers and text in both directions. Fixed tables
 * pin down which texts are accepted and how results are written. A larger run then compares the
 * writer with std::to_chars and reads each random text back, expecting the same value. Float and
 * double are tested separately because their shortest texts and rounding differ.
 */
#include "engine/base/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

using engine::parseDouble;
using engine::parseFloat;
using engine::shortestText;

// Whole refers to the text, not the value: 2.5 is accepted, but the entire text must be the
// number. Spaces, a leading plus, hex, a decimal comma or an unfinished exponent give nullopt.
TEST(NumberText, ParsesWholeNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A number out of range is still a number: 1e400 becomes infinity and 1e-400 becomes 0, not
    // nullopt.
    const Case cases[] = {
        {"0", 0.0},          {"2.5", 2.5},       {"-0.5", -0.5},      {".5", 0.5},      {"5.", 5.0},
        {"1e3", 1000.0},     {"1E-2", 0.01},     {"1e+2", 100.0},     {"007", 7.0},     {"inf", inf},
        {"-Infinity", -inf}, {"1e400", inf},     {"-1e400", -inf},    {"1e-400", 0.0},  {"", std::nullopt},
        {"-", std::nullopt}, {".", std::nullopt}, {"+1", std::nullopt}, {" 1", std::nullopt},
        {"1 ", std::nullopt}, {"1e", std::nullopt}, {"1e+", std::nullopt}, {"0x10", std::nullopt},
        {"1,5", std::nullopt}, {"--1", std::nullopt}, {"infinit", std::nullopt}, {"1.2.3", std::nullopt},
        {"nan(", std::nullopt}, {"nan(x-y)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<double> got = parseDouble(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(*got, *c.value);
        }
    }
    // Kept out of the table because NaN is not equal to itself, so EXPECT_EQ could not check it.
    for (const char* nan : {"nan", "NaN", "-nan", "nan(123)", "nan(abc_1)"}) {
        SCOPED_TRACE(nan);
        ASSERT_TRUE(parseDouble(nan).has_value());
        EXPECT_TRUE(std::isnan(*parseDouble(nan)));
    }
    // A float is rounded once, from the text, not through a double.
    EXPECT_EQ(parseFloat("0.1"), 0.1f);
    // The text lies just above the midpoint between 1 and the next float. Read as a double first,
    // the tiny excess would be lost, and the tie would then round to the even neighbour, 1.
    EXPECT_EQ(parseFloat("1.00000005960464477539062500001"), std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(parseFloat("1e39"), std::numeric_limits<float>::infinity());
    // Only the given characters are read: a view into a longer text stops where it ends.
    std::string_view part = std::string_view("12345").substr(0, 2);
    EXPECT_EQ(parseDouble(part), 12.0);
}

TEST(NumberText, WritesTheShortestTextThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    // Plain notation is used unless the exponent form is shorter: 0.001 and 1e-03 both take five
    // characters, so plain wins, while 0.0001 takes six against five for 1e-04. The exponent has
    // at least two digits.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {123456.0, "123456"},
        {1e20, "1e+20"},
        {1e21, "1e+21"},
        {0.001, "0.001"},
        {0.0001, "1e-04"},
        {1.5e-7, "1.5e-07"},
        {1.0 / 3.0, "0.3333333333333333"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortestText(c.value), c.text) << c.text;
    // The float overload needs only enough digits to tell neighbouring floats apart. Widened to
    // double, the same value would need 0.10000000149011612.
    EXPECT_EQ(shortestText(0.1f), "0.1");
    EXPECT_EQ(shortestText(16777216.0f), "16777216");
    EXPECT_EQ(shortestText(3.4028235e38f), "3.4028235e+38");
    EXPECT_EQ(shortestText(1e-45f), "1e-45");
}

namespace {
// Bits must be as wide as T, since sizeof(T) bytes are copied out of it. memcpy avoids the
// undefined behaviour of reading through a cast pointer.
template <typename T, typename Bits>
T fromBits(Bits bits) {
    T v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

template <typename T>
std::string libraryText(T v) {
    // Ample room: the shortest text of a double takes at most 24 characters.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}
}  // namespace

// Against the standard library where it has floating-point to_chars (GCC's does): random bit
// patterns, and every power of two, where the gaps to the neighbours differ on the two sides.
TEST(NumberText, AgreesWithTheStandardLibrary) {
    // A fixed seed gives the same numbers on each run, so a mismatch can be repeated.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        double d = fromBits<double>(random());
        // The cast keeps the low 32 bits as a pattern; it does not convert a numeric value.
        float f = fromBits<float>(static_cast<uint32_t>(random()));
        if (!std::isfinite(d) || !std::isfinite(f)) continue;
        ASSERT_EQ(shortestText(d), libraryText(d));
        ASSERT_EQ(shortestText(f), libraryText(f));
        ASSERT_EQ(parseDouble(shortestText(d)), d);
        ASSERT_EQ(parseFloat(shortestText(f)), f);
    }
    // From the smallest subnormal, 2^-1074, to the largest finite power of two, 2^1023. The float
    // loop below does the same from 2^-149 to 2^127.
    for (int e = -1074; e <= 1023; ++e) ASSERT_EQ(shortestText(std::ldexp(1.0, e)), libraryText(std::ldexp(1.0, e)));
    for (int e = -149; e <= 127; ++e)
        ASSERT_EQ(shortestText(std::ldexp(1.0f, e)), libraryText(std::ldexp(1.0f, e)));
}
