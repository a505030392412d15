#pragma once

#include <optional>
#include <string>

namespace engine {

// One value as the store file holds it. Its kind is the type it was written with; the readers
// convert to the type asked for and give nothing when the value cannot be read as that type,
// so the caller's default applies.
struct StoredValue {
    enum class Kind { Null, Integer, Real, Text, Blob };

    Kind kind = Kind::Null;
    long long integer = 0;
    double real = 0;
    std::string text;

    // Integers outside the 32-bit range and texts that are not wholly a number are unreadable;
    // reals and decimal texts truncate toward zero; "true"/"false" read as 1/0.
    std::optional<int> asInt() const;
    // Numbers are true when non-zero; texts "true"/"yes" and "false"/"no" (any case) or numbers.
    std::optional<bool> asBool() const;
    // Numbers as their shortest decimal text; texts and blobs as their bytes.
    std::optional<std::string> asString() const;
};

}  // namespace engine
