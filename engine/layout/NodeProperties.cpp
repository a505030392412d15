/*
 * Turns the loosely typed values of one layout node into typed ones and words the error when a
 * value does not fit. A getter goes through read, which looks up and marks the key with find, runs
 * a converter and, on failure, calls fail, which passes its text to failWith; getMap does the same
 * steps by itself. The static converters touch neither the marks nor the error, so they also work
 * without a node. Since getUnusedKeys reports what has not been marked so far, it is only
 * meaningful after all reads are done.
 */
#include "engine/layout/NodeProperties.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Words match exactly, case included; `out` is left as it was when the value is refused.
bool toUnit(const Value& v, LayoutUnit& out) {
    if (v.getType() != Value::Type::String) return false;
    const std::string s = v.asString();
    if (s == "points") {
        out = LayoutUnit::Points;
    } else if (s == "percent") {
        out = LayoutUnit::Percent;
    } else {
        return false;
    }
    return true;
}

// "units": one word for both axes or a pair.
bool toUnits(const Value& v, LayoutUnit& x, LayoutUnit& y) {
    if (v.getType() == Value::Type::String) {
        if (!toUnit(v, x)) return false;
        y = x;
        return true;
    }
    if (v.getType() != Value::Type::Vector) return false;
    const ValueVector& pair = v.asValueVector();
    // Order is x, then y. If the second word is wrong, x has already been written, so the outputs
    // count only when this returns true.
    return pair.size() == 2 && toUnit(pair[0], x) && toUnit(pair[1], y);
}

bool toCorner(const Value& v, LayoutCorner& out) {
    if (v.getType() != Value::Type::String) return false;
    const std::string s = v.asString();
    if (s == "bottomLeft") {
        out = LayoutCorner::BottomLeft;
    } else if (s == "bottomRight") {
        out = LayoutCorner::BottomRight;
    } else if (s == "topLeft") {
        out = LayoutCorner::TopLeft;
    } else if (s == "topRight") {
        out = LayoutCorner::TopRight;
    } else {
        return false;
    }
    return true;
}

// Percent is of the parent's length on the same axis: 25 percent of 480 gives 25 * 480 / 100 =
// 120. Points pass through and ignore the parent.
float measure(float v, LayoutUnit unit, float parent) {
    return unit == LayoutUnit::Percent ? v * parent / 100 : v;
}

const char* const kUnitsExpected = "\"points\" or \"percent\", or a pair of them";

}  // namespace

Vec2 LayoutPosition::resolve(Size parent) const {
    float x = measure(value.x, unitX, parent.width);
    float y = measure(value.y, unitY, parent.height);
    // Units are resolved before the corner is applied, so a percentage is also a distance from the
    // chosen corner. In a 480 x 320 parent, (10, 20) points from the top right becomes (470, 300);
    // 25 percent from the right is 480 - 120 = 360.
    if (corner == LayoutCorner::BottomRight || corner == LayoutCorner::TopRight) x = parent.width - x;
    if (corner == LayoutCorner::TopLeft || corner == LayoutCorner::TopRight) y = parent.height - y;
    return Vec2(x, y);
}

// Only a reference to the map is kept, so the map must outlive this object. Its entries must also
// stay in place, because used_ holds the addresses of their keys.
NodeProperties::NodeProperties(const ValueMap& props, std::string nodePath, Size parentSize)
    : props_(props), path_(std::move(nodePath)), parentSize_(parentSize) {}

const Value* NodeProperties::find(const std::string& key) {
    auto it = props_.find(key);
    if (it == props_.end()) return nullptr;
    // Stores the address of the map's own key, not of the argument, which may be a temporary. A
    // repeated read adds nothing. The key counts as used even if its value is later refused, so a
    // wrong value is not reported as an unknown key too.
    if (std::find(used_.begin(), used_.end(), &it->first) == used_.end()) used_.push_back(&it->first);
    return &it->second;
}

// Gives the words that follow "got" in an error. Booleans and null are shown as written, other
// values by type only.
const char* NodeProperties::describe(const Value& v) {
    switch (v.getType()) {
        case Value::Type::None:
            return "null";
        case Value::Type::Bool:
            return v.asBool() ? "true" : "false";
        case Value::Type::Integer:
        case Value::Type::Float:
        case Value::Type::Double:
            return "a number";
        case Value::Type::String:
            return "a string";
        case Value::Type::Vector:
            return "an array";
        case Value::Type::Map:
            return "an object";
    }
    return "a value";
}

bool NodeProperties::toFloat(const Value& v, float& out) {
    if (!v.isNumber()) return false;
    double d = v.asDouble();
    // The bound of 1e30 lies well below the largest float, about 3.4e38, so the narrowing cast
    // stays in range. NaN and the infinities are refused first.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) return false;
    out = static_cast<float>(d);
    return true;
}

bool NodeProperties::toInt(const Value& v, int& out, int min, int max) {
    if (!v.isNumber()) return false;
    double d = v.asDouble();
    // Accepts 3.0 but not 3.5, as the type of number does not matter, only its value. The range,
    // with both ends included, is checked before the cast because converting a double that does
    // not fit an int is undefined.
    if (!std::isfinite(d) || d != std::floor(d) || d < min || d > max) return false;
    out = static_cast<int>(d);
    return true;
}

bool NodeProperties::toVec2(const Value& v, Vec2& out) {
    if (v.getType() != Value::Type::Vector) return false;
    const ValueVector& a = v.asValueVector();
    // Exactly two elements are needed. When the second one fails, out.x has already changed, so
    // callers must use `out` only on true.
    return a.size() == 2 && toFloat(a[0], out.x) && toFloat(a[1], out.y);
}

bool NodeProperties::toScale(const Value& v, Vec2& out) {
    float s = 0;
    // A single number sets both axes, so 1.5 gives (1.5, 1.5); anything else has to pass as a
    // pair.
    if (toFloat(v, s)) {
        out = Vec2(s, s);
        return true;
    }
    return toVec2(v, out);
}

bool NodeProperties::toColor(const Value& v, Color3B& out) {
    if (v.getType() == Value::Type::String) {
        const std::string s = v.asString();
        // Seven characters are the '#' and six digits; short forms such as "#fff" are refused.
        if (s.size() != 7 || s[0] != '#') return false;
        // Checking the digits first matters because stoul alone would accept a sign or leading
        // spaces and throw when it finds no digits. The cast to unsigned char is needed because
        // isxdigit is undefined for negative char values.
        if (!std::all_of(s.begin() + 1, s.end(),
                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return false;
        unsigned rgb = static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16));
        // Each cast keeps the low eight bits. For "#ff8000", the shift by 16 leaves ff (255), the
        // shift by 8 leaves ff80, cut to 80 (128), and the last byte is 0.
        out = Color3B(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                      static_cast<uint8_t>(rgb));
        return true;
    }
    if (v.getType() != Value::Type::Vector) return false;
    const ValueVector& a = v.asValueVector();
    int c[3];
    if (a.size() != 3) return false;
    // Each component must be a whole number, so 12.5 and 256 are both refused rather than rounded
    // or clamped.
    for (int i = 0; i < 3; ++i)
        if (!toInt(a[i], c[i], 0, 255)) return false;
    out = Color3B(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]));
    return true;
}

// On failure `expected` holds text that fits after the word "expected" in an error. It is set
// here, not by the caller, so callers other than getPosition get the same wording.
bool NodeProperties::toPosition(const Value& v, LayoutPosition& out, std::string& expected) {
    expected = "[x, y] or an object with \"x\", \"y\", \"units\", \"corner\"";
    // Starting from the defaults lets an object leave out any key: without "units" it is in
    // points, without "corner" it is measured from the bottom left.
    out = LayoutPosition{};
    // The array form has no place for units or a corner, so it keeps those defaults.
    if (v.getType() == Value::Type::Vector) return toVec2(v, out.value);
    if (v.getType() != Value::Type::Map) return false;
    // Stops at the first bad entry, so with several mistakes the map's order decides which one is
    // named.
    for (const auto& [key, item] : v.asValueMap()) {
        bool ok = false;
        if (key == "x") {
            ok = toFloat(item, out.value.x);
        } else if (key == "y") {
            ok = toFloat(item, out.value.y);
        } else if (key == "units") {
            ok = toUnits(item, out.unitX, out.unitY);
            if (!ok) expected = std::string("\"units\" to be ") + kUnitsExpected;
        } else if (key == "corner") {
            ok = toCorner(item, out.corner);
            if (!ok)
                expected = "\"corner\" to be \"bottomLeft\", \"bottomRight\", \"topLeft\" or \"topRight\"";
        } else {
            // `ok` is still false here, so an unknown key fails the whole position. A misspelt key
            // inside the object would otherwise go unnoticed, as getUnusedKeys looks only at the
            // node's own keys.
            expected = "only \"x\", \"y\", \"units\" and \"corner\", not \"" + key + "\"";
        }
        if (!ok) return false;
    }
    return true;
}

void NodeProperties::fail(const std::string& key, const std::string& expected, const Value& got) {
    // Builds, for example: "flipX" expected true or false, got a string.
    failWith("\"" + key + "\" expected " + expected + ", got " + describe(got));
}

void NodeProperties::failWith(const std::string& message) {
    // An empty error_ means no error. The prefix makes sure that the stored text is never empty,
    // even for an empty message.
    if (error_.empty()) error_ = "node " + path_ + ": " + message;
}

// Every getter has the same shape: find the key (absent is no error), convert its value, and
// record what was expected when it does not convert. `convert` may say more precisely what it
// expected by changing `expected`.
template <typename T, typename Convert>
std::optional<T> NodeProperties::read(const std::string& key, std::string expected, Convert convert) {
    const Value* v = find(key);
    if (!v) return std::nullopt;
    // Value-initialised, so a converter that appends, as in getStringList, starts from an empty
    // result. What a failed converter leaves in `out` is dropped.
    T out{};
    if (!convert(*v, out, expected)) {
        fail(key, expected, *v);
        return std::nullopt;
    }
    return out;
}

std::optional<bool> NodeProperties::getBool(const std::string& key) {
    return read<bool>(key, "true or false", [](const Value& v, bool& out, std::string&) {
        if (v.getType() != Value::Type::Bool) return false;
        out = v.asBool();
        return true;
    });
}

// Both limits are allowed values and appear in the error text.
std::optional<int> NodeProperties::getInt(const std::string& key, int min, int max) {
    return read<int>(key, "a whole number from " + std::to_string(min) + " to " + std::to_string(max),
                     [&](const Value& v, int& out, std::string&) { return toInt(v, out, min, max); });
}

std::optional<float> NodeProperties::getFloat(const std::string& key) {
    return read<float>(key, "a number",
                       [](const Value& v, float& out, std::string&) { return toFloat(v, out); });
}

std::optional<float> NodeProperties::getFloat(const std::string& key, float min, float max) {
    char range[96];
    // With %g each limit takes at most 13 characters, so the text fits the buffer. It shows six
    // significant digits, so a finer limit looks rounded in the message while the check uses the
    // full value.
    std::snprintf(range, sizeof range, "a number from %g to %g", static_cast<double>(min),
                  static_cast<double>(max));
    return read<float>(key, range, [&](const Value& v, float& out, std::string&) {
        // Compares after narrowing to float, so a value is judged in the same precision as the
        // limits, and both limits are allowed.
        return toFloat(v, out) && out >= min && out <= max;
    });
}

std::optional<std::string> NodeProperties::getString(const std::string& key) {
    return read<std::string>(key, "a string", [](const Value& v, std::string& out, std::string&) {
        if (v.getType() != Value::Type::String) return false;
        out = v.asString();
        return true;
    });
}

std::optional<std::string> NodeProperties::getWord(const std::string& key,
                                                   const std::vector<std::string>& words) {
    std::string expected = "one of";
    // For "bar" and "radial" this gives: one of "bar", "radial".
    for (size_t i = 0; i < words.size(); ++i) expected += (i ? ", \"" : " \"") + words[i] + "\"";
    return read<std::string>(key, expected, [&](const Value& v, std::string& out, std::string&) {
        if (v.getType() != Value::Type::String) return false;
        out = v.asString();
        // The match is exact, case included, so a caller can rely on getting back one of `words`.
        return std::find(words.begin(), words.end(), out) != words.end();
    });
}

std::optional<std::vector<std::string>> NodeProperties::getStringList(const std::string& key) {
    return read<std::vector<std::string>>(key, "an array of strings",
                                          [](const Value& v, std::vector<std::string>& out, std::string&) {
                                              if (v.getType() != Value::Type::Vector) return false;
                                              // One item of another type refuses the whole list.
                                              // An empty array is a valid, empty list, which
                                              // differs from the nullopt of an absent key.
                                              for (const Value& item : v.asValueVector()) {
                                                  if (item.getType() != Value::Type::String) return false;
                                                  out.push_back(item.asString());
                                              }
                                              return true;
                                          });
}

std::optional<Vec2> NodeProperties::getVec2(const std::string& key) {
    return read<Vec2>(key, "[x, y]", [](const Value& v, Vec2& out, std::string&) { return toVec2(v, out); });
}

std::optional<Size> NodeProperties::getSize(const std::string& key) {
    return read<Size>(key, "[width, height] of at least 0", [](const Value& v, Size& out, std::string&) {
        Vec2 wh;
        if (!toVec2(v, wh) || wh.x < 0 || wh.y < 0) return false;
        out = Size(wh.x, wh.y);
        return true;
    });
}

// Unlike getPosition, this returns points already resolved against the parent. In a 480 x 320
// parent, width 50 and height 40 with units ["percent", "points"] give 240 x 40.
std::optional<Size> NodeProperties::getSizeWithUnits(const std::string& key) {
    return read<Size>(
        key, "[width, height] or an object with \"width\", \"height\", \"units\"",
        [this](const Value& v, Size& out, std::string& expected) {
            Vec2 wh;
            LayoutUnit ux = LayoutUnit::Points, uy = LayoutUnit::Points;
            bool ok = toVec2(v, wh);
            // Reached for the object form, as toVec2 takes only arrays. A side that the object
            // leaves out keeps the default value of Vec2.
            if (!ok && v.getType() == Value::Type::Map) {
                ok = true;
                for (const auto& [k, item] : v.asValueMap()) {
                    if (k == "width") {
                        ok = toFloat(item, wh.x);
                    } else if (k == "height") {
                        ok = toFloat(item, wh.y);
                    } else if (k == "units") {
                        ok = toUnits(item, ux, uy);
                        if (!ok) expected = std::string("\"units\" to be ") + kUnitsExpected;
                    } else {
                        ok = false;
                        expected = "only \"width\", \"height\" and \"units\", not \"" + k + "\"";
                    }
                    if (!ok) break;
                }
            }
            // Signs are checked on the numbers as written, before percentages are applied. The
            // text is replaced because the shape was right and only the range was wrong.
            if (ok && (wh.x < 0 || wh.y < 0)) {
                expected = "a width and a height of at least 0";
                return false;
            }
            if (!ok) return false;
            out = Size(measure(wh.x, ux, parentSize_.width), measure(wh.y, uy, parentSize_.height));
            return true;
        });
}

std::optional<LayoutPosition> NodeProperties::getPosition(const std::string& key) {
    // The expected text can be empty here because toPosition sets it before it can fail.
    return read<LayoutPosition>(key, "", [](const Value& v, LayoutPosition& out, std::string& expected) {
        return toPosition(v, out, expected);
    });
}

std::optional<Vec2> NodeProperties::getScale(const std::string& key) {
    return read<Vec2>(key, "a number or [x, y]",
                      [](const Value& v, Vec2& out, std::string&) { return toScale(v, out); });
}

std::optional<Color3B> NodeProperties::getColor(const std::string& key) {
    return read<Color3B>(key, "[r, g, b] with each 0..255, or \"#rrggbb\"",
                         [](const Value& v, Color3B& out, std::string&) { return toColor(v, out); });
}

std::optional<Rect> NodeProperties::getRect(const std::string& key) {
    return read<Rect>(key, "[x, y, width, height]", [](const Value& v, Rect& out, std::string&) {
        if (v.getType() != Value::Type::Vector || v.asValueVector().size() != 4) return false;
        float f[4];
        for (size_t i = 0; i < 4; ++i)
            if (!toFloat(v.asValueVector()[i], f[i])) return false;
        out = Rect(f[0], f[1], f[2], f[3]);
        return true;
    });
}

// Does not use read, which would return a copy; the result points into the node's own map and is
// valid only as long as that map. Null can mean absent or wrong, and hasError tells them apart if
// no error was recorded before.
const ValueMap* NodeProperties::getMap(const std::string& key) {
    const Value* v = find(key);
    if (!v) return nullptr;
    if (v->getType() != Value::Type::Map) {
        fail(key, "an object", *v);
        return nullptr;
    }
    return &v->asValueMap();
}

std::vector<std::string> NodeProperties::getUnusedKeys() const {
    std::vector<std::string> out;
    for (const auto& [key, v] : props_) {
        (void)v;
        // Compares key addresses, which works because find and this loop both walk the same
        // props_. Keys that were only tested with has are still listed.
        if (std::find(used_.begin(), used_.end(), &key) == used_.end()) out.push_back(key);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
