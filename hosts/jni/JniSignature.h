#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace hosts {

// The shapes of host method the bridge can call: parameters int, boolean and String; results
// void, boolean and String. Anything else is refused before the VM is asked.
struct JniSignature {
    enum class Type { Void, Int, Boolean, String };

    std::vector<Type> parameters;
    Type result = Type::Void;

    // nullopt for a malformed signature or one with another type (long, arrays, other classes).
    static std::optional<JniSignature> parse(std::string_view signature);
};

}  // namespace hosts
