/*
 * Two single passes over the text, where unescapeText gives back exactly what escapeText was
 * given, with or without quotes.
 */
#include "engine/base/EscapedText.h"

namespace engine {

std::string escapeText(std::string_view text, bool quotes) {
    std::string out;
    // Only a starting size, as each escape adds a character.
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '"' && quotes)
            out += "\\\"";
        else
            out += c;
    }
    return out;
}

std::string unescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        // Steps past the escaped character, so a doubled backslash followed by n yields a
        // backslash and the letter n, not a line break.
        char n = text[++i];
        if (n == 'n')
            out += '\n';
        else if (n == 't')
            out += '\t';
        else
            out += n;  // \\ and \" stand for themselves
    }
    return out;
}

}  // namespace engine
