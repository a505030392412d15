/*
 * Parses a JNI method signature from left to right, with takeType cutting one type at a time off
 * the front of the view. The text itself is neither copied nor changed.
 */
#include "hosts/jni/JniSignature.h"

namespace hosts {

namespace {
constexpr std::string_view kString = "Ljava/lang/String;";

// Reads one type at the front of text and removes it.
std::optional<JniSignature::Type> takeType(std::string_view& text) {
    if (text.empty()) return std::nullopt;
    switch (text.front()) {
        case 'I':
            text.remove_prefix(1);
            return JniSignature::Type::Int;
        case 'Z':
            text.remove_prefix(1);
            return JniSignature::Type::Boolean;
        case 'V':
            text.remove_prefix(1);
            return JniSignature::Type::Void;
        case 'L':
            if (!text.starts_with(kString)) return std::nullopt;
            text.remove_prefix(kString.size());
            return JniSignature::Type::String;
        default:
            return std::nullopt;
    }
}
}  // namespace

// "(Ljava/lang/String;I)Z" gives the parameters String and Int and the result Boolean; "()V" gives
// no parameters and Void.
std::optional<JniSignature> JniSignature::parse(std::string_view signature) {
    if (!signature.starts_with('(')) return std::nullopt;
    signature.remove_prefix(1);
    JniSignature result;
    while (!signature.empty() && signature.front() != ')') {
        auto type = takeType(signature);
        if (!type || *type == Type::Void) return std::nullopt;
        result.parameters.push_back(*type);
    }
    // The text ran out before a closing parenthesis.
    if (signature.empty()) return std::nullopt;
    signature.remove_prefix(1);
    auto type = takeType(signature);
    // Text left after the result type, as in "()VI", makes the whole signature invalid.
    if (!type || *type == Type::Int || !signature.empty()) return std::nullopt;
    result.result = *type;
    return result;
}

}  // namespace hosts
