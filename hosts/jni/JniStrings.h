#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace hosts {

// Java strings are UTF-16; the game's are UTF-8. NewStringUTF would want modified UTF-8, which
// differs for NUL and for every character outside the BMP (emoji), so text goes through UTF-16.

// Each ill-formed part of the input (stray or missing continuation bytes, overlong forms,
// encoded surrogates, values past U+10FFFF) becomes one U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

// A new local reference, or null with the Java exception cleared when the VM is out of memory.
jstring newJavaString(JNIEnv* env, std::string_view utf8);
// "" for a null string.
std::string fromJavaString(JNIEnv* env, jstring text);

}  // namespace hosts
