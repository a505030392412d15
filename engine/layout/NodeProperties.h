#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Value.h"

namespace engine {

// How a layout measures one axis of a position or a size.
enum class LayoutUnit { Points, Percent };

// The parent corner a position is measured from; axes point into the parent.
enum class LayoutCorner { BottomLeft, BottomRight, TopLeft, TopRight };

// A position as written in a layout, resolved against the parent's size when it is applied.
struct LayoutPosition {
    Vec2 value;
    LayoutUnit unitX = LayoutUnit::Points, unitY = LayoutUnit::Points;
    LayoutCorner corner = LayoutCorner::BottomLeft;

    Vec2 resolve(Size parent) const;
};

// Typed access to the properties of one layout node. Each read marks its key as understood.
// A value of the wrong type records an error naming the node path and the key; only the first
// error is kept, and the reader gives up on the file when a node ends with one.
class NodeProperties {
public:
    NodeProperties(const ValueMap& props, std::string nodePath, Size parentSize);

    // Where the node sits in the file, e.g. `root.children[2] ("btnYes")`.
    const std::string& getNodePath() const { return path_; }
    // Size that percent positions and sizes of this node are measured against.
    Size getParentSize() const { return parentSize_; }

    bool has(const std::string& key) const { return props_.count(key) != 0; }
    // The raw value (marking it understood), or null when absent.
    const Value* find(const std::string& key);

    // Each getter gives nullopt when the key is absent or its value is wrong (then with an error).
    std::optional<bool> getBool(const std::string& key);
    std::optional<int> getInt(const std::string& key, int min, int max);
    std::optional<float> getFloat(const std::string& key);
    std::optional<float> getFloat(const std::string& key, float min, float max);
    std::optional<std::string> getString(const std::string& key);
    // One of the given words; anything else is an error listing them.
    std::optional<std::string> getWord(const std::string& key, const std::vector<std::string>& words);
    std::optional<std::vector<std::string>> getStringList(const std::string& key);
    // [x, y].
    std::optional<Vec2> getVec2(const std::string& key);
    // [width, height] in points.
    std::optional<Size> getSize(const std::string& key);
    // [width, height] or {"width", "height", "units"}, resolved against the parent's size.
    std::optional<Size> getSizeWithUnits(const std::string& key);
    // [x, y] or {"x", "y", "units", "corner"}; resolve it against getParentSize().
    std::optional<LayoutPosition> getPosition(const std::string& key);
    // A number (both axes) or [x, y].
    std::optional<Vec2> getScale(const std::string& key);
    // [r, g, b] with 0..255 each, or "#rrggbb".
    std::optional<Color3B> getColor(const std::string& key);
    // [x, y, width, height].
    std::optional<Rect> getRect(const std::string& key);
    // An object; its keys are the caller's to check.
    const ValueMap* getMap(const std::string& key);

    // Records a wrong value: `key` expected `expected`, got the given value's type.
    void fail(const std::string& key, const std::string& expected, const Value& got);
    // Records an error in the caller's words.
    void failWith(const std::string& message);
    bool hasError() const { return !error_.empty(); }
    const std::string& getError() const { return error_; }

    // Keys nobody read, sorted (reported as warnings: a typo in a key should not go unnoticed).
    std::vector<std::string> getUnusedKeys() const;

    // Shared by keyframe values, which use the same grammar as node properties.
    static const char* describe(const Value& v);
    static bool toFloat(const Value& v, float& out);
    static bool toInt(const Value& v, int& out, int min, int max);
    static bool toVec2(const Value& v, Vec2& out);
    static bool toScale(const Value& v, Vec2& out);
    static bool toColor(const Value& v, Color3B& out);
    static bool toPosition(const Value& v, LayoutPosition& out, std::string& expected);

private:
    template <typename T, typename Convert>
    std::optional<T> read(const std::string& key, std::string expected, Convert convert);

    const ValueMap& props_;
    std::string path_;
    Size parentSize_;
    // Keys read so far, as pointers into props_: compared by address, as a node has few keys.
    std::vector<const std::string*> used_;
    std::string error_;
};

}  // namespace engine
