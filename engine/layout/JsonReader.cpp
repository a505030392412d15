/*
 * Turns JSON text into a Value tree by letting nlohmann's event parser drive a builder that keeps
 * a stack of the containers still open. Scalars and finished containers go through add, which puts
 * them into the innermost open container or, when none is open, makes them the result. A callback
 * that returns false stops the parse, having set error first. parse then hands over either the
 * result or that error, so the caller's Value changes only on success.
 */
#include "engine/layout/JsonReader.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

namespace {

// Builds Values straight from the parser's events: one pass, no intermediate JSON tree, and the
// parser's own error text (with line and column) when the syntax is wrong.
class ValueBuilder {
public:
    using json = nlohmann::json;

    Value result;
    std::string error;

    bool null() { return add(Value()); }
    bool boolean(bool v) { return add(Value(v)); }
    bool number_integer(json::number_integer_t v) {
        if (v >= INT_MIN && v <= INT_MAX) return add(Value(static_cast<int>(v)));
        return add(Value(static_cast<double>(v)));
    }
    // The parser reports non-negative integers here and negative ones to number_integer.
    // 2147483647 stays an int, while 2147483648 becomes a double instead of wrapping round.
    bool number_unsigned(json::number_unsigned_t v) {
        if (v <= static_cast<json::number_unsigned_t>(INT_MAX)) return add(Value(static_cast<int>(v)));
        return add(Value(static_cast<double>(v)));
    }
    bool number_float(json::number_float_t v, const json::string_t&) { return add(Value(v)); }
    bool string(json::string_t& v) { return add(Value(std::move(v))); }
    bool binary(json::binary_t&) {
        error = "binary values are not JSON text";
        return false;
    }
    bool start_object(std::size_t) { return open(Value(ValueMap{}), true); }
    bool key(json::string_t& k) {
        Frame& top = stack_.back();
        // The emplace in add would silently keep the first value, so a repeat has to be caught
        // here. The pending key is empty at this point, so path ends at the object that holds
        // both.
        if (top.value.asValueMap().count(k)) {
            error = "duplicate key \"" + k + "\" at " + path();
            return false;
        }
        top.key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value(ValueVector{}), false); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        // The library prefixes "[json.exception.parse_error.101] "; the rest names line and column.
        std::string what = ex.what();
        auto bracket = what.find("] ");
        error = bracket == std::string::npos ? what : what.substr(bracket + 2);
        return false;
    }

private:
    struct Frame {
        Value value;
        bool isMap;
        std::string key;    // pending key of a map
        std::string label;  // where this container sits in its parent
    };

    std::string labelForChild() const {
        if (stack_.empty()) return "";
        const Frame& top = stack_.back();
        if (top.isMap) return top.key;
        // Appended, not `"[" + ...`: GCC 12 warns falsely (-Wrestrict) on that form when optimising.
        std::string label = "[";
        // The size before the push is the index the next element gets, so the third element is
        // labelled [2].
        label += std::to_string(top.value.asValueVector().size());
        label += ']';
        return label;
    }

    // Joins the labels from the outside in, for example root.children[2].color; an index follows
    // its array's name without a dot.
    std::string path() const {
        std::string p;
        for (const Frame& f : stack_) {
            if (f.label.empty()) continue;
            if (!p.empty() && f.label[0] != '[') p += '.';
            p += f.label;
        }
        if (!stack_.empty() && stack_.back().isMap && !stack_.back().key.empty()) {
            if (!p.empty()) p += '.';
            p += stack_.back().key;
        }
        return p.empty() ? "the top level" : p;
    }

    bool open(Value v, bool isMap) {
        // With 128 containers open the next one is refused, before anything is pushed.
        if (static_cast<int>(stack_.size()) >= JsonReader::MaxDepth) {
            error = "nested deeper than " + std::to_string(JsonReader::MaxDepth) + " levels at " + path();
            return false;
        }
        // Taken before the push, while the top of the stack is still the parent.
        std::string label = labelForChild();
        stack_.push_back(Frame{std::move(v), isMap, {}, std::move(label)});
        return true;
    }

    bool close() {
        // Popped before add runs, so the container lands in its parent, whose pending key has
        // waited since open, or becomes the result.
        Value done = std::move(stack_.back().value);
        stack_.pop_back();
        return add(std::move(done));
    }

    bool add(Value v) {
        if (stack_.empty()) {
            result = std::move(v);
            return true;
        }
        Frame& top = stack_.back();
        if (top.isMap) {
            top.value.asValueMap().emplace(std::move(top.key), std::move(v));
            top.key.clear();
        } else {
            top.value.asValueVector().push_back(std::move(v));
        }
        return true;
    }

    std::vector<Frame> stack_;
};

}  // namespace

bool JsonReader::parse(std::string_view text, Value& out, std::string& error) {
    ValueBuilder builder;
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    if (!ok) {
        error = builder.error.empty() ? "not valid JSON" : builder.error;
        return false;
    }
    out = std::move(builder.result);
    return true;
}

}  // namespace engine
