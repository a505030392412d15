#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text with a line break as \n, a tab as \t and a backslash as \\ (and, when `quotes`, a double
// quote as \"), so that any text fits on one line of a log or a script.
std::string escapeText(std::string_view text, bool quotes = true);
// Reads those escapes back; any other character after a backslash stands for itself.
std::string unescapeText(std::string_view text);

}  // namespace engine
