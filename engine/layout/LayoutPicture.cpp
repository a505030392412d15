/*
 * Reads which picture a layout means and turns it into a SpriteFrame. The choice comes from one
 * value (parse, fromKey) or from keys of the node itself (fromNode), and is either a frame, with
 * or without an atlas, or a file. load then takes the frame from the shared frame cache, or wraps
 * a whole texture in a new frame. A badly formed description is an error, while content that
 * cannot be found costs a warning and gives a null frame.
 */
#include "engine/layout/LayoutPicture.h"

#include "engine/layout/LayoutReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {
const char* const kPictureExpected =
    "a frame name, or an object with \"frame\" (and \"atlas\") or with \"file\"";
}

bool LayoutPicture::parse(const Value& v, LayoutPicture& out, std::string& expected) {
    expected = kPictureExpected;
    // Cleared first so that nothing from an earlier use of out mixes in; a failed parse can leave
    // it partly filled.
    out = LayoutPicture{};
    if (v.getType() == Value::Type::String) {
        out.frame = v.asString();
        return !out.frame.empty();
    }
    if (v.getType() != Value::Type::Map) return false;
    for (const auto& [key, item] : v.asValueMap()) {
        if (item.getType() != Value::Type::String || item.asString().empty()) return false;
        if (key == "frame") {
            out.frame = item.asString();
        } else if (key == "file") {
            out.file = item.asString();
        } else if (key == "atlas") {
            out.atlas = item.asString();
        } else {
            expected = "only \"frame\", \"atlas\" and \"file\" in a picture, not \"" + key + "\"";
            return false;
        }
    }
    // Equal means that both or neither is given, and both cases are wrong. With only "frame" the
    // test compares false with true and the picture is accepted.
    if (out.frame.empty() == out.file.empty()) {
        expected = "a picture with either \"frame\" or \"file\"";
        return false;
    }
    if (!out.atlas.empty() && out.frame.empty()) {
        expected = "\"atlas\" only with \"frame\"";
        return false;
    }
    return true;
}

std::optional<LayoutPicture> LayoutPicture::fromNode(NodeProperties& props) {
    LayoutPicture p;
    if (auto v = props.getString("frame")) p.frame = *v;
    if (auto v = props.getString("file")) p.file = *v;
    if (auto v = props.getString("atlas")) p.atlas = *v;
    // Asked before the combinations are judged, since a key that failed to read looks absent here.
    if (props.hasError()) return std::nullopt;
    if (!p.frame.empty() && !p.file.empty()) {
        props.failWith("a picture is either \"frame\" or \"file\", not both");
        return std::nullopt;
    }
    if (!p.atlas.empty() && p.frame.empty()) {
        props.failWith("\"atlas\" needs a \"frame\" to take from it");
        return std::nullopt;
    }
    // Naming no picture is not an error: the result is nullopt while props.hasError() stays false.
    if (p.frame.empty() && p.file.empty()) return std::nullopt;
    return p;
}

std::optional<LayoutPicture> LayoutPicture::fromKey(NodeProperties& props, const std::string& key) {
    const Value* v = props.find(key);
    if (!v) return std::nullopt;
    LayoutPicture p;
    std::string expected;
    if (!parse(*v, p, expected)) {
        props.fail(key, expected, *v);
        return std::nullopt;
    }
    return p;
}

bool LayoutPicture::loadAtlas(const std::string& atlas, LayoutReader& reader, const std::string& nodePath) {
    if (!isContentName(atlas)) {
        reader.warn(nodePath, "atlas \"" + atlas + "\" is not a name in the content folders");
        return false;
    }
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    if (cache.isSpriteFramesWithFileLoaded(atlas)) return true;
    if (cache.addSpriteFramesWithFile(atlas)) return true;
    reader.note(nodePath, "atlas \"" + atlas + "\" could not be loaded");
    return false;
}

RefPtr<SpriteFrame> LayoutPicture::load(LayoutReader& reader, const std::string& nodePath) const {
    if (!frame.empty()) {
        // The result is not needed: the frame is looked up by name in the whole cache and may be
        // there from another atlas.
        if (!atlas.empty()) loadAtlas(atlas, reader, nodePath);
        SpriteFrame* found = SpriteFrameCache::getInstance().findSpriteFrame(frame);
        if (!found)
            reader.warn(nodePath,
                        "no picture frame named \"" + frame + "\"" +
                            (atlas.empty() ? " (is its atlas listed in \"atlases\"?)" : " in " + atlas));
        return RefPtr<SpriteFrame>(found);
    }
    // Tested before the file system is touched, so a refused name is not looked up at all.
    if (!isContentName(file)) {
        reader.warn(nodePath, "picture file \"" + file + "\" is not a name in the content folders");
        return nullptr;
    }
    if (!FileUtils::getInstance().isFileExist(file)) {
        reader.warn(nodePath, "picture file \"" + file + "\" not found");
        return nullptr;
    }
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) {
        reader.note(nodePath, "picture file \"" + file + "\" could not be used");
        return nullptr;
    }
    Size size = texture->getContentSize();
    // The frame covers the whole texture: a picture of 64 by 32 gives the rectangle 0, 0, 64, 32
    // and a size of 64 by 32.
    return SpriteFrame::create(texture, Rect(0, 0, size.width, size.height), false, Vec2(), size);
}

}  // namespace engine
