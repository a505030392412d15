#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// Dynamic value of content tables and property lists. Conversions are lenient: asking for
// another type converts where it makes sense ("12" -> 12, 1 -> "1") and gives a default otherwise,
// so absent or mistyped data reads as a default instead of failing.
class Value {
public:
    enum class Type { None, Bool, Integer, Float, Double, String, Vector, Map };

    Value() = default;
    Value(bool v) : type_(Type::Bool) { u_.b = v; }
    Value(int v) : type_(Type::Integer) { u_.i = v; }
    Value(float v) : type_(Type::Float) { u_.f = v; }
    Value(double v) : type_(Type::Double) { u_.d = v; }
    Value(const char* v) : type_(Type::String), s_(std::make_unique<std::string>(v ? v : "")) {}
    Value(std::string v) : type_(Type::String), s_(std::make_unique<std::string>(std::move(v))) {}
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::None; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Float || type_ == Type::Double; }

    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // The const forms give an empty container for a value of another type; the mutable forms
    // turn such a value into an empty container first.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& o) const;

    static const Value Null;

private:
    void copyFrom(const Value& o);

    Type type_ = Type::None;
    union {
        bool b;
        int i;
        float f;
        double d;
    } u_{};
    std::unique_ptr<std::string> s_;
    std::unique_ptr<ValueVector> v_;
    std::unique_ptr<ValueMap> m_;
};

// Looks up a key of a map; Value::Null when absent.
const Value& valueAt(const ValueMap& map, const std::string& key);

}  // namespace engine
