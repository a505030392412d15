/*
 * Implements copying, conversion and comparison for a tagged value: the type tag says whether the
 * union or one of three owned pointers holds the content. Conversions switch on that tag and fall
 * back to false, 0 or empty text. The string conversions and the comparison dereference their
 * pointer unchecked, so code that sets the tag to String, Vector or Map must fill the matching
 * pointer too.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

const Value Value::Null;

namespace {
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Whole numbers below 1e15 in size print without an exponent: 1000000 gives "1000000", where %g
// with six digits would give "1e+06".
std::string formatDouble(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    // Kept for NaN, which compares unequal even to itself, so no pass of the loop accepts it.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    // Shortest text that reads back the same value.
    for (int prec = 6; prec <= 17; ++prec) {
        char shorter[40];
        std::snprintf(shorter, sizeof shorter, "%.*g", prec, v);
        if (std::strtod(shorter, nullptr) == v) return shorter;
    }
    return buf;
}

// Casting a double outside int's range is undefined behaviour, so both ends are clamped before the
// cast and NaN becomes 0. In between the fraction is dropped: -3.9 gives -3.
int clampToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}
}  // namespace

Value::Value(ValueVector v) : type_(Type::Vector), v_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::Map), m_(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& o) { copyFrom(o); }
Value::Value(Value&& o) noexcept
    : type_(o.type_), u_(o.u_), s_(std::move(o.s_)), v_(std::move(o.v_)), m_(std::move(o.m_)) {
    // The source's pointers are now empty; a tag left at String would make asString dereference
    // null.
    o.type_ = Type::None;
}
Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // Copying first lets a value be assigned from an element of its own vector, which is
        // destroyed when the copy moves in.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}
Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        type_ = o.type_;
        u_ = o.u_;
        s_ = std::move(o.s_);
        v_ = std::move(o.v_);
        m_ = std::move(o.m_);
        o.type_ = Type::None;
    }
    return *this;
}
Value::~Value() = default;

// Deep copy. Pointers the source lacks are not cleared here, so the target must be freshly
// constructed.
void Value::copyFrom(const Value& o) {
    type_ = o.type_;
    u_ = o.u_;
    if (o.s_) s_ = std::make_unique<std::string>(*o.s_);
    if (o.v_) v_ = std::make_unique<ValueVector>(*o.v_);
    if (o.m_) m_ = std::make_unique<ValueMap>(*o.m_);
}

bool Value::asBool() const {
    switch (type_) {
        case Type::Bool: return u_.b;
        case Type::Integer: return u_.i != 0;
        case Type::Float: return u_.f != 0;
        case Type::Double: return u_.d != 0;
        // The match is exact and case-sensitive: "False" and "0.0" both count as true.
        case Type::String: return !(s_->empty() || *s_ == "0" || *s_ == "false" || *s_ == "NO");
        default: return false;
    }
}

int Value::asInt() const {
    switch (type_) {
        case Type::Bool: return u_.b ? 1 : 0;
        case Type::Integer: return u_.i;
        case Type::Float: return clampToInt(u_.f);
        case Type::Double: return clampToInt(u_.d);
        // Reads the leading number and ignores the rest: "12.7abc" gives 12, "abc" gives 0.
        case Type::String: return clampToInt(std::strtod(s_->c_str(), nullptr));
        default: return 0;
    }
}

double Value::asDouble() const {
    switch (type_) {
        case Type::Bool: return u_.b ? 1 : 0;
        case Type::Integer: return u_.i;
        case Type::Float: return u_.f;
        case Type::Double: return u_.d;
        case Type::String: return std::strtod(s_->c_str(), nullptr);
        default: return 0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

std::string Value::asString() const {
    switch (type_) {
        case Type::Bool: return u_.b ? "true" : "false";
        case Type::Integer: return std::to_string(u_.i);
        case Type::Float: return formatDouble(u_.f);
        case Type::Double: return formatDouble(u_.d);
        case Type::String: return *s_;
        default: return "";
    }
}

const ValueVector& Value::asValueVector() const { return v_ ? *v_ : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return m_ ? *m_ : kEmptyMap; }

ValueVector& Value::asValueVector() {
    // Replaces whatever was held: an Integer 5 becomes an empty vector and the 5 is lost.
    if (!v_) *this = Value(ValueVector{});
    return *v_;
}
ValueMap& Value::asValueMap() {
    if (!m_) *this = Value(ValueMap{});
    return *m_;
}

bool Value::operator==(const Value& o) const {
    // Nothing is converted for a comparison, so Integer 1 and Double 1.0 are unequal.
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::None: return true;
        case Type::Bool: return u_.b == o.u_.b;
        case Type::Integer: return u_.i == o.u_.i;
        case Type::Float: return u_.f == o.u_.f;
        case Type::Double: return u_.d == o.u_.d;
        case Type::String: return *s_ == *o.s_;
        case Type::Vector: return *v_ == *o.v_;
        case Type::Map: return *m_ == *o.m_;
    }
    return false;
}

const Value& valueAt(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

}  // namespace engine
