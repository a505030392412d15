/*
 * Exercises the property list reader and writer in both directions. Round trips write a Value,
 * parse the text and compare the two, which cannot reveal a mistake that reader and writer share;
 * so other tests pin the written text exactly, or parse hand-written XML and one data file against
 * expected Values. Failing input is judged by the parse result, whose ok() must be false and whose
 * error must contain the expected message. The tests keep no state between them.
 */
#include "engine/platform/Plist.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
namespace plist = engine::plist;

namespace {

// Uses EXPECT because ASSERT returns without a value and will not compile in a function that
// returns one. After a failed parse the caller still gets r.value and makes its own comparison.
Value roundTrip(const Value& v) {
    plist::ParseResult r = plist::parse(plist::write(v), "roundtrip.plist");
    EXPECT_TRUE(r.ok()) << r.error;
    return r.value;
}

std::string printable(const std::string& s) {
    std::string out;
    // The unsigned type matters where char is signed: byte 0xE4 would widen to a negative int and
    // print as FFFFFFE4, cut off by the buffer.
    for (unsigned char c : s) {
        if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// True when the text holds only characters XML 1.0 allows, raw or as references, so any
// conforming reader accepts it (tab, LF and CR are the only control characters allowed).
bool strictlyWellFormed(const std::string& xml) {
    for (unsigned char c : xml)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    // Three decimal spellings pass, so &#1; and also the hexadecimal &#xD; make the result false.
    // A change in how the writer spells its references has to be matched here.
    for (size_t at = xml.find("&#"); at != std::string::npos; at = xml.find("&#", at + 2)) {
        if (xml.compare(at, 5, "&#13;") != 0 && xml.compare(at, 4, "&#9;") != 0 &&
            xml.compare(at, 5, "&#10;") != 0)
            return false;
    }
    return true;
}

std::vector<std::string> trickyStrings() {
    // The string with a NUL inside passes its length, 3 + 1 + 6 = 10 bytes, because construction
    // from a plain literal would stop at the NUL.
    std::vector<std::string> cases = {
        "",
        "<",
        ">",
        "&",
        "&amp; stays literal",
        "]]>",
        "<![CDATA[x]]>",
        "\"double\" and 'single' quotes",
        "<key>not a key</key>",
        "emoji \xF0\x9F\x98\x80 and \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9",  // 😀 and a ZWJ sequence
        "non-BMP \xF0\xA0\x80\x8B \xF4\x8F\xBF\xBD",                                // U+2000B, U+10FFFD
        "今天也一起加油吧！",
        "   ",
        "\n",
        "\t leading and trailing \t",
        "line\r\nbreaks\rof\nevery kind",
        std::string("nul\0inside", 10),
        "\xFF\xFE not UTF-8",
        "\xED\xA0\x80 encoded surrogate",
        "\xEF\xBF\xBE noncharacter U+FFFE",
    };
    // Tab, LF and CR are in this range too. Alone they make a whitespace-only value, which a
    // reader that trims text would lose; between two letters they show that the neighbours survive
    // as well.
    for (int c = 0x01; c <= 0x1F; ++c) {
        std::string alone(1, static_cast<char>(c));
        cases.push_back(alone);
        cases.push_back(std::string("a").append(alone).append("b"));
    }
    return cases;
}

}  // namespace

TEST(Plist, TrickyStringsRoundTripAsValuesAndStayWellFormed) {
    for (const std::string& s : trickyStrings()) {
        SCOPED_TRACE(printable(s));
        Value doc(ValueMap{{"value", Value(s)}, {"list", Value(ValueVector{Value(s), Value(1)})}});
        std::string xml = plist::write(doc);
        // Equality alone would still hold if the writer put out a raw control character and the
        // parser took it back, so the text is checked by itself as well.
        EXPECT_TRUE(strictlyWellFormed(xml)) << xml;
        EXPECT_EQ(roundTrip(doc), doc) << xml;
    }
}

TEST(Plist, TrickyKeysRoundTrip) {
    for (const std::string& key : trickyStrings()) {
        if (key.find('\0') != std::string::npos) continue;  // no XML text can carry NUL
        SCOPED_TRACE(printable(key));
        Value doc(ValueMap{{key, Value(7)}});
        EXPECT_EQ(roundTrip(doc), doc) << plist::write(doc);
    }
}

TEST(Plist, WritesApplesLayoutWithSortedKeys) {
    Value doc(ValueMap{
        {"b", Value(ValueVector{Value(true), Value(false), Value(ValueMap{}), Value(ValueVector{})})},
        {"a", Value(ValueMap{{"z", Value(1)}, {"y", Value(2.5)}})},
        {"c", Value("<&>")},
    });
    // The comparison is exact to the last newline. Keys listed above as b, a, c come out sorted,
    // the root dict starts at column 0 although it sits inside the plist element, each level below
    // it adds one tab, and empty containers take the self-closing form.
    EXPECT_EQ(plist::write(doc),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>a</key>\n"
              "\t<dict>\n"
              "\t\t<key>y</key>\n"
              "\t\t<real>2.5</real>\n"
              "\t\t<key>z</key>\n"
              "\t\t<integer>1</integer>\n"
              "\t</dict>\n"
              "\t<key>b</key>\n"
              "\t<array>\n"
              "\t\t<true/>\n"
              "\t\t<false/>\n"
              "\t\t<dict/>\n"
              "\t\t<array/>\n"
              "\t</array>\n"
              "\t<key>c</key>\n"
              "\t<string>&lt;&amp;&gt;</string>\n"
              "</dict>\n"
              "</plist>\n");
}

TEST(Plist, NestedContainersRoundTrip) {
    ValueMap line{
        {"text", Value("你好")}, {"face", Value(3)}, {"position", Value(-0.5)}, {"skip", Value(false)}};
    Value doc(ValueMap{
        {"1",
         Value(ValueVector{Value(line), Value(line), Value(ValueVector{Value(ValueVector{Value("deep")})})})},
        {"empty", Value(ValueMap{{"inner", Value(ValueMap{})}, {"list", Value(ValueVector{})}})},
    });
    EXPECT_EQ(roundTrip(doc), doc);
    EXPECT_EQ(roundTrip(Value(ValueVector{Value(1), Value("x")})), Value(ValueVector{Value(1), Value("x")}));
}

TEST(Plist, NullsHaveNoFormAndReadBackAsDefaults) {
    // A null in a dict is left out (it reads back as an absent key, which is also Null).
    Value doc(ValueMap{{"gone", Value()}, {"kept", Value(1)}});
    EXPECT_EQ(roundTrip(doc), Value(ValueMap{{"kept", Value(1)}}));
    // A null root does not come back as null: it reads as an empty dict, so the two cannot be told
    // apart afterwards.
    EXPECT_EQ(roundTrip(Value()), Value(ValueMap{}));
}

TEST(Plist, IntegersAtThe32BitEdges) {
    struct Case {
        const char* text;
        Value expected;
    };
    // Whole numbers that fit 32 bits come back as int and those past either edge as double:
    // 2147483647 stays an int, 2147483648 becomes 2147483648.0. Even 24 digits are accepted, with
    // the precision of a double. The minimum is spelled -2147483647 - 1 because 2147483648 does
    // not fit an int.
    const Case cases[] = {
        {"2147483647", Value(2147483647)},
        {"-2147483648", Value(-2147483647 - 1)},
        {"2147483648", Value(2147483648.0)},
        {"-2147483649", Value(-2147483649.0)},
        {"9223372036854775807", Value(9223372036854775807.0)},
        {"123456789012345678901234", Value(123456789012345678901234.0)},
        {"0", Value(0)},
        {"+5", Value(5)},
        {"\n\t 42 \n", Value(42)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = plist::parse(std::string("<plist><integer>") + c.text + "</integer></plist>", "n.plist");
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.value, c.expected);
        EXPECT_EQ(roundTrip(r.value), r.value);
    }
}

TEST(Plist, RealsReadBackExactly) {
    // A double can need 17 significant digits to be told from its neighbours, so a writer that
    // prints fewer fails here. 5e-324 is the smallest positive double and 1.7976931348623157e308
    // the largest finite one.
    const double values[] = {0.1, 1.0 / 3, -2.5, 1e21, 5e-324, 1.7976931348623157e308, 3.0, 123456789.125};
    for (double d : values) {
        SCOPED_TRACE(d);
        EXPECT_EQ(roundTrip(Value(d)), Value(d));
    }
    // A float is written with the digits of the float, so it reads back as the same float.
    std::string xml = plist::write(Value(ValueVector{Value(0.1f)}));
    // Widened to double, 0.1f is 0.10000000149011612, and those digits would appear here if the
    // writer treated it as a double.
    EXPECT_NE(xml.find("<real>0.1</real>"), std::string::npos) << xml;
    EXPECT_EQ(roundTrip(Value(0.1f)).asFloat(), 0.1f);

    struct Case {
        const char* text;
        double expected;
    };
    // Numbers out of range are not errors: 1e400 overflows to infinity and 1e-400 underflows to 0.
    // Spaces around the digits are ignored.
    const Case texts[] = {{"+infinity", INFINITY}, {"-infinity", -INFINITY}, {"inf", INFINITY},
                          {"1e400", INFINITY},     {"1e-400", 0.0},          {" 2.5e3 ", 2500.0}};
    for (const Case& c : texts) {
        SCOPED_TRACE(c.text);
        auto r = plist::parse(std::string("<plist><real>") + c.text + "</real></plist>", "r.plist");
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.value, Value(c.expected));
    }
    // NaN compares unequal to itself, so EXPECT_EQ on a round trip could fail even when the value
    // is right; isnan is asked instead.
    auto nan = plist::parse(plist::write(Value(NAN)), "nan.plist");
    ASSERT_TRUE(nan.ok()) << nan.error;
    EXPECT_TRUE(std::isnan(nan.value.asDouble()));
    EXPECT_EQ(roundTrip(Value(-HUGE_VAL)), Value(-HUGE_VAL));
}

TEST(Plist, ReadsAnAppleStyleFile) {
    // The macro has to expand to a string literal, since the path is joined to it by literal
    // concatenation. If the file cannot be opened, text stays empty, which is a parse error, so
    // the ASSERT below ends the test.
    std::ifstream in(CLUBROOM_TEST_DATA "/plist/apple_story.plist", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto r = plist::parse(text.str(), "apple_story.plist");
    ASSERT_TRUE(r.ok()) << r.error;
    const ValueMap& root = r.value.asValueMap();
    EXPECT_EQ(root.size(), 9u);
    EXPECT_EQ(engine::valueAt(root, "Title"), Value("第一章　放学后的活动室"));
    EXPECT_EQ(engine::valueAt(root, "Chapter"), Value(1));
    EXPECT_EQ(engine::valueAt(root, "Scale"), Value(0.75));
    EXPECT_EQ(engine::valueAt(root, "Unlocked"), Value(true));
    EXPECT_EQ(engine::valueAt(root, "Ending"), Value(false));
    EXPECT_EQ(engine::valueAt(root, "Created"), Value("2015-04-01T12:00:00Z"));
    EXPECT_EQ(engine::valueAt(root, "Thumbnail"), Value("Hello, clubroom!"));
    EXPECT_EQ(engine::valueAt(root, "Empty"), Value(ValueMap{}));
    const ValueVector& lines = engine::valueAt(root, "Lines").asValueVector();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(
        lines[0],
        Value(ValueMap{{"name", Value("小雪")}, {"text", Value("今天也一起加油吧！")}, {"face", Value(2)}}));
    EXPECT_EQ(engine::valueAt(lines[1].asValueMap(), "name"), Value("Player & friends"));
    EXPECT_EQ(engine::valueAt(lines[1].asValueMap(), "text"), Value("<好的>"));
    EXPECT_EQ(engine::valueAt(lines[1].asValueMap(), "position"), Value(-12.5));
}

TEST(Plist, AcceptsWhatOtherWritersProduce) {
    struct Case {
        const char* xml;
        Value expected;
    };
    // Text split by CDATA or a comment is joined into one string. Base64 may lack its padding: QQ
    // is 010000 010000, whose first eight bits are 01000001, or "A". When a key appears twice the
    // later value wins, here 2 over 1. A leading byte order mark is skipped.
    const Case cases[] = {
        {"\xEF\xBB\xBF<plist><string>bom</string></plist>", Value("bom")},
        {"<plist><string><![CDATA[a<b]]> &amp; c</string></plist>", Value("a<b & c")},
        // Our writer never writes these references, so only another writer's file shows that
        // each is read as its own character.
        {"<plist><string>&quot;say&quot; &apos;it&apos; &lt;&gt;</string></plist>", Value("\"say\" 'it' <>")},
        {"<plist><dict><key>it&apos;s &quot;k&quot;</key><true/></dict></plist>",
         Value(ValueMap{{"it's \"k\"", Value(true)}})},
        {"<plist><string>&#65;&#x42;&#x1F600;</string></plist>", Value("AB\xF0\x9F\x98\x80")},
        {"<plist><string>a<!-- note -->b</string></plist>", Value("ab")},
        {"<plist><data>AQID</data></plist>", Value("\x01\x02\x03")},
        {"<plist><data>QQ</data></plist>", Value("A")},
        {"<plist><dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict></plist>",
         Value(ValueMap{{"k", Value(2)}})},
        {"<plist>\n<array>\n</array>\n</plist>", Value(ValueVector{})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        auto r = plist::parse(c.xml, "other.plist");
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.value, c.expected);
    }
}

TEST(Plist, BrokenInputNamesSourceLineAndWhatWasExpected) {
    struct Case {
        const char* xml;
        const char* prefix;
        const char* detail;
    };
    // The reported line depends on the kind of error: a wrong closing tag is reported where it
    // stands, an element that is never closed where it was opened, and a key without a value at
    // the key. The path after "at" lists dict keys and zero-based array indices from the root, so
    // a/1/b is key b in the second element of the array under a.
    const Case cases[] = {
        {"<plist>\n<dict>\n<key>a</key>\n<string>x\n</dict>\n</plist>", "bad.plist:5:",
         "expected </string> closing the element opened on line 4, found \"</dict>\" (at \"a\")"},
        {"<plist>\n<dict>\n<key>a</key>\n<string>x</string>\n", "bad.plist:2:", "<dict> is never closed"},
        {"<plist><array>\n<string>x</string>\n</dict></plist>",
         "bad.plist:3:", "expected </array> closing the element opened on line 1, found \"</dict>\""},
        {"<plist><dict>\n<key a='1>a</key></dict></plist>",
         "bad.plist:2:", "attribute value in <key> is not closed"},
        {"<plist><string>one\ntwo &nbsp; three</string></plist>", "bad.plist:2:", "unknown entity &nbsp;"},
        {"<plist><string>a &#0; b</string></plist>", "bad.plist:1:", "invalid character reference &#0;"},
        {"<plist><string>a &#xD800; b</string></plist>",
         "bad.plist:1:", "invalid character reference &#xD800;"},
        {"<plist><string>fish & chips</string></plist>",
         "bad.plist:1:", "malformed reference \"& chips\", expected"},
        {"<plist>\n<!-- never ends <true/></plist>", "bad.plist:2:", "comment is not closed"},
        {"<plist><string><![CDATA[open</string></plist>", "bad.plist:1:", "CDATA section is not closed"},
        {"<plist><true/></plist>\n<plist/>",
         "bad.plist:2:", "expected nothing after </plist>, found \"<plist/>\""},
        {"<plist>\n<dict>\n\t<key>a</key>\n\t<widget/>\n</dict>\n</plist>",
         "bad.plist:4:", "unknown element <widget>"},
        {"<plist>\n<dict>\n\t<key>name</key>\n</dict>\n</plist>",
         "bad.plist:3:", "key \"name\" has no value"},
        {"<plist>\n<dict>\n\t<key>a</key>\n\t<key>b</key>\n\t<true/>\n</dict>\n</plist>",
         "bad.plist:3:", "key \"a\" has no value"},
        {"<plist><dict>\n<string>x</string></dict></plist>",
         "bad.plist:2:", "expected <key> in <dict>, found <string>"},
        {"<plist><array>\n<key>x</key></array></plist>", "bad.plist:2:", "unexpected <key> outside a <dict>"},
        {"<plist><dict><key>n</key>\n<integer>12abc</integer></dict></plist>",
         "bad.plist:2:", "expected a decimal integer in <integer>, found \"12abc\" (at \"n\")"},
        {"<plist><array><real/><real>1.5x</real></array></plist>",
         "bad.plist:1:", "expected a number in <real>, found \"\" (at \"0\")"},
        {"<plist><data>@@@@</data></plist>", "bad.plist:1:", "expected base64 text in <data>"},
        {"<plist><dict><key>a</key><array>\n<string/>\n<dict><key>b</key><string>x<i/></string></dict></"
         "array></dict></plist>",
         "bad.plist:3:", "expected text in <string>, found element <i> (at \"a/1/b\")"},
        {"<plist><true>yes</true></plist>", "bad.plist:1:", "expected an empty <true/>"},
        {"<plist><dict>stray</dict></plist>", "bad.plist:1:", "unexpected text \"stray\" in <dict>"},
        {"<array><string>x</string></array>",
         "bad.plist:1:", "expected a <plist> root element, found <array>"},
        {"<plist>\n</plist>", "bad.plist:1:", "expected a value in <plist>, found none"},
        {"<plist><true/>\n<false/></plist>",
         "bad.plist:2:", "expected one value in <plist>, found a second <false>"},
        {"", "bad.plist:1:", "expected a <plist> root element, found none"},
        {"not xml at all", "bad.plist:1:", "expected a <plist> root element, found \"not xml at all\""},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!ENTITY x \"y\"> ]>\n<dict/>",
         "bad.plist:3:", "expected a <plist> root element, found <dict>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        auto r = plist::parse(c.xml, "bad.plist");
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.value.isNull());
        EXPECT_EQ(r.error.rfind(c.prefix, 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.detail), std::string::npos) << r.error;
    }
}

TEST(Plist, NulBytesAreRefused) {
    // A raw NUL in a key could never be written back; UTF-16 files are full of them.
    using namespace std::string_literals;
    // The s suffix keeps the whole literal; taken as const char* the first input would end inside
    // the key and test an unclosed element instead. The second is a plist start tag in UTF-16, low
    // byte first.
    const std::string inputs[] = {"<plist><dict><key>a\0b</key><true/></dict></plist>"s,
                                  "<\0p\0l\0i\0s\0t\0>\0"s};
    for (const std::string& xml : inputs) {
        auto r = plist::parse(xml, "nul.plist");
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find("nul.plist:1: unexpected NUL byte"), std::string::npos) << r.error;
    }
}

TEST(Plist, DeepNestingIsAnErrorNotACrash) {
    std::string xml = "<plist>";
    // A parser that recurses for each element could run out of stack at this depth. The exact
    // limit is not fixed here, just that it lies between the 100 arrays accepted below and 100000.
    for (int i = 0; i < 100000; ++i) xml += "<array>";
    for (int i = 0; i < 100000; ++i) xml += "</array>";
    xml += "</plist>";
    auto r = plist::parse(xml, "deep.plist");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find("nesting deeper than"), std::string::npos) << r.error.substr(0, 200);

    std::string fine = "<plist>";
    for (int i = 0; i < 100; ++i) fine += "<array>";
    for (int i = 0; i < 100; ++i) fine += "</array>";
    fine += "</plist>";
    EXPECT_TRUE(plist::parse(fine, "fine.plist").ok());
}
