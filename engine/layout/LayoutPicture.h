#pragma once

#include <optional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/layout/NodeProperties.h"
#include "engine/textures/SpriteFrame.h"

namespace engine {

class LayoutReader;

// A picture a layout names: a frame of an atlas (the atlas loaded first when given) or a file.
struct LayoutPicture {
    std::string frame, file, atlas;

    // "name.png" (a frame) or {"frame": "name.png", "atlas": "x.plist"} or {"file": "pic.png"}.
    static bool parse(const Value& v, LayoutPicture& out, std::string& expected);
    // The node's own "frame" / "file" / "atlas" keys; nullopt when it names no picture or on an
    // error (recorded in props).
    static std::optional<LayoutPicture> fromNode(NodeProperties& props);
    // Reads the value of `key` as a picture; nullopt when absent or wrong (recorded in props).
    static std::optional<LayoutPicture> fromKey(NodeProperties& props, const std::string& key);
    // Layouts name content by its place in the content folders; an absolute path would let a
    // layout read any file of the machine, so it is refused (with a warning) like a missing one.
    static bool isContentName(const std::string& name) {
        return !name.empty() && name[0] != '/' && name[0] != '\\';
    }
    // Loads an atlas once; false with a warning when it cannot be used.
    static bool loadAtlas(const std::string& atlas, LayoutReader& reader, const std::string& nodePath);

    // The picture as a frame; null with a warning when it cannot be found. The node stays, empty.
    RefPtr<SpriteFrame> load(LayoutReader& reader, const std::string& nodePath) const;
};

}  // namespace engine
