#pragma once

#include <string>
#include <string_view>

#include "engine/base/Value.h"

// Apple's XML property-list format, read into and written from Value.
namespace engine::plist {

// The value read, or an error naming the source, the line and what was expected.
struct ParseResult {
    Value value;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Reads a document whose <plist> root holds one value. <date> reads as its text, <data> as the
// decoded bytes in a string, and an <integer> outside 32 bits as a double. Never throws.
ParseResult parse(std::string_view xml, const std::string& sourceName);

// Writes a complete document with dictionary keys in byte order, so equal values give equal
// files. Every string reads back exactly through parse().
std::string write(const Value& root);

}  // namespace engine::plist
