// Property-list reader on arbitrary bytes: it must never crash, and whatever it accepts must
// survive write -> parse unchanged.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/Plist.h"

namespace {

using engine::Value;

// Value's operator== says NaN != NaN; a NaN that reads back as NaN is a faithful round trip.
bool sameValue(const Value& a, const Value& b) {
    // Types are compared before contents, so a number that reads back equal but under another type
    // counts as changed.
    if (a.getType() != b.getType()) return false;
    switch (a.getType()) {
        case Value::Type::Double:
            return (std::isnan(a.asDouble()) && std::isnan(b.asDouble())) || a == b;
        case Value::Type::Vector: {
            const auto& x = a.asValueVector();
            const auto& y = b.asValueVector();
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (!sameValue(x[i], y[i])) return false;
            return true;
        }
        case Value::Type::Map: {
            const auto& x = a.asValueMap();
            const auto& y = b.asValueMap();
            // Equal sizes plus every key of x found in y prove that both maps hold the same keys,
            // so y needs no loop of its own.
            if (x.size() != y.size()) return false;
            for (const auto& [key, value] : x) {
                auto it = y.find(key);
                if (it == y.end() || !sameValue(value, it->second)) return false;
            }
            return true;
        }
        default:
            return a == b;
    }
}

// Prints the reason and the text at hand, then aborts, which the fuzzer records as a crash along
// with the input.
[[noreturn]] void failWith(const char* what, const std::string& xml) {
    std::fprintf(stderr, "%s\n--- written document ---\n%s\n", what, xml.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    engine::plist::ParseResult first = engine::plist::parse(input, "fuzz.plist");
    if (!first.ok()) {
        // A refusal has to leave the value null and put the source name at the very start of the
        // error; rfind with position 0 tests only that prefix.
        if (!first.value.isNull()) failWith("a failed parse returned a value", "");
        if (first.error.rfind("fuzz.plist:", 0) != 0) failWith("error does not name the source", first.error);
        return 0;
    }
    std::string written = engine::plist::write(first.value);
    engine::plist::ParseResult second = engine::plist::parse(written, "written.plist");
    // The joined message is a temporary that lives until the end of the full expression, so its
    // c_str() stays valid inside failWith.
    if (!second.ok()) failWith(("written document does not parse: " + second.error).c_str(), written);
    if (!sameValue(first.value, second.value))
        failWith("value changed in a write -> parse round trip", written);
    // Compares bytes, not values: the reparsed tree must write the identical document, which also
    // catches differences in layout or order that sameValue does not see.
    if (engine::plist::write(second.value) != written) failWith("writing is not deterministic", written);
    return 0;
}
