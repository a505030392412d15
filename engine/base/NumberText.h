#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Decimal text of floating-point numbers, the same in every process locale and with every
// standard library (libc++ 13, which the web build uses, has no floating-point from_chars or
// to_chars).
//
// parseDouble / parseFloat accept exactly what std::from_chars accepts in its general format,
// and only when it is the whole text: an optional '-', then digits with an optional point and
// exponent ("2", "-0.5", ".5", "1e-3"), or "inf", "infinity", "nan", "nan(chars)" in any case.
// No blanks, no '+', no hexadecimal. A value beyond the type's range gives the nearest one
// (±infinity, or zero for a value too small), so callers that need a finite number check it.
std::optional<double> parseDouble(std::string_view text);
std::optional<float> parseFloat(std::string_view text);

// The shortest text that reads back as exactly the same value, as std::to_chars writes it:
// plain or scientific notation, whichever is shorter, plain on a tie ("0.1", "100", "1e+20",
// "1e-05", "-0"); "inf", "-inf", "nan" for those. A float is shortened as a float: 0.1f is "0.1".
std::string shortestText(double value);
std::string shortestText(float value);

}  // namespace engine
