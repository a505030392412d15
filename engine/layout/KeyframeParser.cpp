/*
 * Turns the keyframe lists of one node into tracks, one for each pair of timeline and property,
 * checking names, value types, times and order on the way. parse walks the nested objects,
 * readKeyframe reads one entry, and readValue converts its value into the floats of an
 * AnimatedValue. The first problem is recorded in props with the path to the spot and the result
 * is then empty, so the caller has to ask props whether an empty result means no keyframes or a
 * failure.
 */
#include "engine/layout/KeyframeParser.h"

#include <cmath>

namespace engine {

namespace {

struct PropertyName {
    const char* name;
    AnimatedProperty property;
};
// A property added here also needs a case in readValue and a mention in the error text of parse.
constexpr PropertyName kProperties[] = {
    {"position", AnimatedProperty::Position}, {"scale", AnimatedProperty::Scale},
    {"rotation", AnimatedProperty::Rotation}, {"opacity", AnimatedProperty::Opacity},
    {"color", AnimatedProperty::Color},       {"visible", AnimatedProperty::Visible},
};

struct EasingName {
    const char* name;
    KeyframeEasing easing;
};
constexpr EasingName kEasings[] = {
    {"linear", KeyframeEasing::Linear}, {"in", KeyframeEasing::In},           {"out", KeyframeEasing::Out},
    {"inOut", KeyframeEasing::InOut},   {"instant", KeyframeEasing::Instant},
};

// The value of one keyframe in the grammar of the node property of the same name.
bool readValue(AnimatedProperty property, const Value& v, const LayoutPosition& nodePosition, Size parent,
               AnimatedValue& out, std::string& expected) {
    // The cases set expected before they try the conversion, so a failure leaves the caller the
    // text for its message.
    switch (property) {
        case AnimatedProperty::Position: {
            LayoutPosition p = nodePosition;
            if (v.getType() == Value::Type::Vector) {
                expected = "[x, y] or an object with \"x\", \"y\", \"units\", \"corner\"";
                if (!NodeProperties::toVec2(v, p.value)) return false;
            } else if (!NodeProperties::toPosition(v, p, expected)) {
                return false;
            }
            // Resolved once, against the parent size known while reading, so the track holds plain
            // coordinates and does not follow a later change of the parent's size.
            Vec2 at = p.resolve(parent);
            out = {at.x, at.y, 0};
            return true;
        }
        case AnimatedProperty::Scale: {
            expected = "a number or [x, y]";
            Vec2 s;
            if (!NodeProperties::toScale(v, s)) return false;
            out = {s.x, s.y, 0};
            return true;
        }
        case AnimatedProperty::Rotation: {
            expected = "a number";
            // Writes just the first float; the others keep what the keyframe started with.
            return NodeProperties::toFloat(v, out[0]);
        }
        case AnimatedProperty::Opacity: {
            expected = "a whole number from 0 to 255";
            int o = 0;
            if (!NodeProperties::toInt(v, o, 0, 255)) return false;
            // Stored in the 0 to 255 range and not scaled to 0..1: an opacity of 128 becomes
            // 128.0.
            out = {static_cast<float>(o), 0, 0};
            return true;
        }
        case AnimatedProperty::Color: {
            expected = "[r, g, b] with each 0..255, or \"#rrggbb\"";
            Color3B c;
            if (!NodeProperties::toColor(v, c)) return false;
            out = {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
            return true;
        }
        case AnimatedProperty::Visible: {
            expected = "true or false";
            // A strict type test: the numbers 0 and 1 are refused, although the track itself
            // stores false and true as 0 and 1.
            if (v.getType() != Value::Type::Bool) return false;
            out = {v.asBool() ? 1.0f : 0.0f, 0, 0};
            return true;
        }
    }
    return false;
}

// One keyframe object of a track; nullopt once `props` holds the failure.
std::optional<Keyframe> readKeyframe(NodeProperties& props, const ValueMap& item, const std::string& here,
                                     AnimatedProperty property, float duration,
                                     const LayoutPosition& nodePosition) {
    Keyframe key;
    bool hasTime = false, hasValue = false;
    for (const auto& [k, v] : item) {
        std::string expected;
        bool ok = false;
        if (k == "time") {
            expected = "a time from 0 to the timeline's duration";
            // The slack of 0.0001 lets a last keyframe survive rounding: with a duration of 2, a
            // time of 2.00005 passes and 2.001 fails.
            ok = NodeProperties::toFloat(v, key.time) && key.time >= 0 && key.time <= duration + 1e-4f;
            hasTime = true;
        } else if (k == "value") {
            ok = readValue(property, v, nodePosition, props.getParentSize(), key.value, expected);
            hasValue = true;
        } else if (k == "easing") {
            expected = "\"linear\", \"in\", \"out\", \"inOut\" or \"instant\"";
            // ok stays false unless a name matches, so an unknown word and a value that is no
            // string end in the same message below.
            for (const EasingName& e : kEasings)
                if (v.getType() == Value::Type::String && v.asString() == e.name) {
                    key.easing = e.easing;
                    ok = true;
                }
        } else if (k == "rate") {
            expected = "a number above 0";
            ok = NodeProperties::toFloat(v, key.rate) && key.rate > 0;
        } else {
            props.failWith(here +
                           ": a keyframe has only \"time\", \"value\", \"easing\" and \"rate\", not \"" + k +
                           "\"");
            return std::nullopt;
        }
        // Reached for the four known keys, with expected set by whichever branch ran; an unknown
        // key has already returned.
        if (!ok) {
            props.failWith(here + ".\"" + k + "\": expected " + expected + ", got " +
                           NodeProperties::describe(v));
            return std::nullopt;
        }
    }
    // Checked after the loop because the two keys may turn up in either order. "easing" and "rate"
    // may be missing and then keep the values a new Keyframe has.
    if (!hasTime || !hasValue) {
        props.failWith(here + ": a keyframe needs \"time\" and \"value\"");
        return std::nullopt;
    }
    return key;
}

}  // namespace

std::vector<KeyframeParser::Track> KeyframeParser::parse(NodeProperties& props, const DurationOf& durationOf,
                                                         const LayoutPosition& nodePosition) {
    std::vector<Track> tracks;
    const ValueMap* timelines = props.getMap("keyframes");
    if (!timelines) return tracks;
    for (const auto& [timeline, byProperty] : *timelines) {
        const std::string at = "\"keyframes\".\"" + timeline + "\"";
        // Asked once per timeline and reused as the upper limit for the times of its keyframes.
        std::optional<float> duration = durationOf(timeline);
        if (!duration) {
            props.failWith(at + ": the document declares no timeline of that name in \"timelines\"");
            // Tracks already gathered are dropped as well, so a caller does not get part of a
            // node's animation.
            return {};
        }
        if (byProperty.getType() != Value::Type::Map) {
            props.failWith(at + ": expected an object of property name to keyframes, got " +
                           NodeProperties::describe(byProperty));
            return {};
        }
        for (const auto& [propertyName, list] : byProperty.asValueMap()) {
            const std::string where = at + ".\"" + propertyName + "\"";
            const PropertyName* prop = nullptr;
            for (const PropertyName& p : kProperties)
                if (propertyName == p.name) prop = &p;
            if (!prop) {
                props.failWith(where +
                               ": can animate only position, scale, rotation, opacity, color and visible");
                return {};
            }
            // An empty list is refused here, so a finished track has at least one keyframe.
            if (list.getType() != Value::Type::Vector || list.asValueVector().empty()) {
                props.failWith(where + ": expected a non-empty array of keyframes, got " +
                               NodeProperties::describe(list));
                return {};
            }
            AnimationTrack track;
            track.property = prop->property;
            const ValueVector& items = list.asValueVector();
            for (size_t i = 0; i < items.size(); ++i) {
                const std::string here = where + "[" + std::to_string(i) + "]";
                if (items[i].getType() != Value::Type::Map) {
                    props.failWith(here + ": expected a keyframe object, got " +
                                   NodeProperties::describe(items[i]));
                    return {};
                }
                std::optional<Keyframe> key =
                    readKeyframe(props, items[i].asValueMap(), here, track.property, *duration, nodePosition);
                if (!key) return {};
                // Equal times are allowed: 0, 0.5, 0.5, 1 passes, while 0, 0.5, 0.4 stops at index
                // 2.
                if (!track.keyframes.empty() && key->time < track.keyframes.back().time) {
                    props.failWith(here + ": keyframes must be in time order");
                    return {};
                }
                track.keyframes.push_back(*key);
            }
            // The track is moved away here; the next property starts with a fresh one.
            tracks.push_back(Track{timeline, std::move(track)});
        }
    }
    return tracks;
}

}  // namespace engine
