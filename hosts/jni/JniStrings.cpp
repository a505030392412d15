/*
 * Converts text between the game's UTF-8 and Java's UTF-16. The two Java functions wrap the two
 * pure converters, which go through one code point at a time and need no VM. Bad input never makes
 * a conversion fail; it is replaced and the rest of the text carries on.
 */
#include "hosts/jni/JniStrings.h"

namespace hosts {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Code points from 0x10000 up need a surrogate pair. For U+1F600 the remainder is 0xF600, whose
// upper ten bits give 0xD83D and lower ten bits 0xDE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// The lead byte carries the top bits and each following byte six more: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Length of the sequence a lead byte starts and the allowed range of its second byte; the
// narrowed ranges are what rule out overlong forms, surrogates and values past U+10FFFF.
struct Lead {
    int length;
    unsigned char low, high;
};

// Length 0 marks a byte that cannot start a sequence: a continuation byte (80 to BF), C0, C1, or
// F5 and above.
Lead leadOf(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, as no UTF-8 sequence yields more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        Lead lead = leadOf(b);
        if (lead.length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Strips the length marker from the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths
        // 2, 3 and 4.
        char32_t cp = b & (0x7F >> lead.length);
        std::size_t j = i + 1;
        int seen = 1;
        for (; seen < lead.length && j < utf8.size(); ++seen, ++j) {
            auto c = static_cast<unsigned char>(utf8[j]);
            unsigned char low = seen == 1 ? lead.low : 0x80;
            unsigned char high = seen == 1 ? lead.high : 0xBF;
            // In E3 81 41 the loop stops at 41 with seen at 2, so the output is one U+FFFD
            // followed by "A".
            if (c < low || c > high) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        // A broken sequence is replaced once, as far as it was valid; the offending byte starts over.
        if (seen < lead.length)
            out.push_back(kReplacement);
        else
            appendUtf16(out, cp);
        i = j;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t u = utf16[i];
        // A high surrogate counts only with a low one right after it; the bounds test keeps a high
        // surrogate at the end of the text from reading past it.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            // The low half has been used up, so it is skipped.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    std::u16string units = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed explicitly, so a NUL inside the text is kept.
    jstring s =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!s && env->ExceptionCheck()) env->ExceptionClear();
    return s;
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    if (!text) return "";
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    // GetStringRegion copies into our buffer, so there is nothing to release afterwards.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return utf16ToUtf8(units);
}

}  // namespace hosts
