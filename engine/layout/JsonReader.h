#pragma once

#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine {

// Reads JSON text into a Value tree (objects become maps, arrays vectors, integers that fit
// an int stay integers, other numbers doubles). Layout files are written by hand, so errors
// say where: the parser's "line L, column C" for bad syntax, the key path for a duplicate key
// or a document nested too deeply.
class JsonReader {
public:
    // Objects and arrays may nest this deep; deeper documents are refused, which keeps every
    // later walk over the tree safe from stack exhaustion.
    static constexpr int MaxDepth = 128;

    // On success fills out and returns true; otherwise returns false and sets error.
    static bool parse(std::string_view text, Value& out, std::string& error);
};

}  // namespace engine
