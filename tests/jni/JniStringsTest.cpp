/*
 * Checks the UTF-8/UTF-16 converters and the JNI signature parser on plain values, without calling
 * into the VM. The conversion tests compare whole results, so a wrong number of replacement
 * characters fails as surely as a wrong character. The parser test covers both the contents of
 * accepted signatures and the refusal of near misses.
 */
#include <gtest/gtest.h>

#include <string>

#include "hosts/jni/JniSignature.h"
#include "hosts/jni/JniStrings.h"

namespace {

struct Utf8Case {
    const char* label;
    // A std::string, not a char pointer, so the case with an embedded NUL can carry its length of
    // 3.
    std::string utf8;
    std::u16string utf16;
};

// Ill-formed input is replaced the way the Unicode standard recommends (one U+FFFD per maximal
// ill-formed part), so a broken tail never swallows the valid character after it.
TEST(JniStringsTest, Utf8BecomesUtf16) {
    // E7 A4 before "z" is a sound start of a three-byte character, so both bytes become one
    // U+FFFD. E0 80 AF gives three, because 80 may not follow E0 and each byte then stands alone.
    const Utf8Case cases[] = {
        {"ascii", "abc", u"abc"},
        {"two, three and four bytes", "\xc3\xa9\xe7\xa4\xbe\xf0\x9f\x98\x80", u"é社😀"},
        {"highest code point", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
        {"NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"stray continuation", "\x80z", u"\uFFFDz"},
        {"overlong two bytes", "\xc0\xaf", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate (CESU)", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at the end", "ok\xf0\x9f\x98", u"ok\uFFFD"},
        {"truncated before ascii", "\xe7\xa4z", u"\uFFFDz"},
        {"truncated before a lead byte", "\xe7\xe7\xa4\xbe", u"\uFFFD社"},
        {"invalid lead bytes", "\xfe\xff\xf8", u"\uFFFD\uFFFD\uFFFD"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(hosts::utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(JniStringsTest, Utf16BecomesUtf8) {
    EXPECT_EQ(hosts::utf16ToUtf8(u"é社😀\U0010FFFF"), "é社😀\U0010FFFF");
    EXPECT_EQ(hosts::utf16ToUtf8(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
    // Java strings may hold unpaired surrogates; UTF-8 cannot.
    EXPECT_EQ(hosts::utf16ToUtf8(std::u16string{u'a', 0xD83D}), "a\xef\xbf\xbd");
    // The literal is split because a hex escape takes every hex digit after it, and "b" is one.
    EXPECT_EQ(hosts::utf16ToUtf8(std::u16string{0xDE00, u'b'}),
              "\xef\xbf\xbd"
              "b");
    // The first D83D meets another high surrogate and is replaced alone; the second still pairs
    // with DE00.
    EXPECT_EQ(hosts::utf16ToUtf8(std::u16string{0xD83D, 0xD83D, 0xDE00}), "\xef\xbf\xbd😀");
}

TEST(JniSignatureTest, OnlyTheHostShapesAreAccepted) {
    using Type = hosts::JniSignature::Type;
    auto sig = hosts::JniSignature::parse("(Ljava/lang/String;IZ)Ljava/lang/String;");
    ASSERT_TRUE(sig);
    EXPECT_EQ(sig->parameters, (std::vector<Type>{Type::String, Type::Int, Type::Boolean}));
    EXPECT_EQ(sig->result, Type::String);
    ASSERT_TRUE(hosts::JniSignature::parse("()V"));
    EXPECT_TRUE(hosts::JniSignature::parse("()V")->parameters.empty());
    EXPECT_EQ(hosts::JniSignature::parse("()Z")->result, Type::Boolean);

    for (const char* refused : {"", "V", "()", "(I", "(V)V", "()I", "(J)V", "([I)V", "(Ljava/lang/Object;)V",
                                "(Ljava/lang/String)V", "()VV", "()Ljava/lang/String"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(hosts::JniSignature::parse(refused));
    }
}

}  // namespace
