#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/layout/AnimationTrack.h"
#include "engine/layout/NodeProperties.h"

namespace engine {

// Reads a node's "keyframes" object: timeline name -> property -> keyframe list.
class KeyframeParser {
public:
    struct Track {
        std::string timeline;
        AnimationTrack track;
    };
    // The duration of a declared timeline, or nullopt for a name the document does not declare.
    using DurationOf = std::function<std::optional<float>(const std::string&)>;

    // Array positions take the units and corner of the node's own "position" (when it has one),
    // so a node placed in percent moves in percent. Errors go to props.
    static std::vector<Track> parse(NodeProperties& props, const DurationOf& durationOf,
                                    const LayoutPosition& nodePosition);
};

}  // namespace engine
