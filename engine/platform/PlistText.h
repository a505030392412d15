#pragma once

#include <string>
#include <string_view>

#include "engine/base/Value.h"

// Text-level pieces of the property-list reader: XML character data and the scalar types.
namespace engine::plist::text {

inline bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim(std::string_view s);

// The first 40 bytes of s in double quotes, for error messages.
std::string quoted(std::string_view s);

// Appends XML character data with its references resolved and its line ends normalised as XML
// requires (CR LF and a lone CR read as LF; a CR written as "&#13;" stays a CR). On a bad
// reference returns false and sets `error` and the reference's offset in raw.
bool appendCharacterData(std::string& out, std::string_view raw, std::string& error, size_t& errorAt);

// Appends raw text (a CDATA section) with only its line ends normalised.
void appendNormalisedLines(std::string& out, std::string_view raw);

// Base64 as Apple writes it: wrapped in indented lines, padding optional.
bool decodeBase64(std::string_view text, std::string& out);

// <integer> text: a decimal int, or a double when it does not fit in 32 bits.
bool parseInteger(std::string_view text, Value& out);
// <real> text, including Apple's "nan", "+infinity" and "-infinity".
bool parseReal(std::string_view text, Value& out);

}  // namespace engine::plist::text
