/*
 * Loads texture atlases from property lists and keeps their pictures in one shared set of names.
 * Loading resolves the path, checks the list, obtains the texture and then tests each frame
 * against the texture's pixel size before storing it. Two maps hold the state: frames_ finds a
 * picture by name, and files_ keeps, for each resolved path, the names that belong to it. An entry
 * in files_ is both the mark that a file is loaded and the list used to remove it. Whatever drops
 * frames in bulk must therefore keep files_ in step, or the next load would return early without
 * restoring them.
 */
#include <algorithm>
#include "engine/textures/SpriteFrameCache.h"

#include <cmath>
#include <optional>

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/textures/EngineCaches.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// "{{1,2},{3,4}}" or "{1,2}": exactly `count` finite numbers between braces and commas.
std::optional<std::vector<float>> parseNumbers(const std::string& text, size_t count) {
    // Braces and commas are plain separators here and their nesting is not checked, so
    // "{{1,2},{3,4}}" gives 1, 2, 3, 4. The empty tokens between neighbouring separators, as in
    // "},{", are passed over by flush.
    std::vector<float> out;
    std::string token;
    auto flush = [&]() -> bool {
        if (token.empty()) return true;
        std::optional<float> v = parseFloat(token);
        // NaN has to be refused here: every range comparison in readFrame would be false for it,
        // so it would pass as a valid rectangle.
        if (!v || !std::isfinite(*v)) return false;
        out.push_back(*v);
        token.clear();
        return true;
    };
    for (char c : text) {
        if (c == '{' || c == '}' || c == ',') {
            if (!flush()) return std::nullopt;
        } else if (c != ' ' && c != '\t') {
            token += c;
        }
    }
    // The last number may end with the text instead of a separator, so it is flushed before the
    // count is compared.
    if (!flush() || out.size() != count) return std::nullopt;
    return out;
}

// Checks the name one slash-separated part at a time. Subfolders are allowed and only a part that
// is exactly ".." is refused: "a..b.png" passes, "sub/../b.png" does not.
bool isPlainRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // The bound is inclusive so that the empty part after a trailing slash is still a valid start;
    // the step past it then ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// The trailing slash is kept so that a file name can be appended directly. A path without a slash
// gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withoutExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a folder: "ui.v2/menu" stays whole, while
    // "ui/menu.plist" becomes "ui/menu".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
    return name.substr(0, dot);
}

// An atlas's property list that has frames and a format this cache reads.
struct AtlasList {
    Value root;
    int format = 2;
    const Value& frames() const { return valueAt(root.asValueMap(), "frames"); }
};

std::optional<AtlasList> readAtlasList(const std::string& path) {
    auto bytes = FileUtils::getInstance().readFile(path);
    if (!bytes) {
        log("SpriteFrameCache: cannot read atlas %s", path.c_str());
        return std::nullopt;
    }
    plist::ParseResult parsed = plist::parse(*bytes, path);
    if (!parsed.ok()) {
        log("SpriteFrameCache: %s", parsed.error.c_str());
        return std::nullopt;
    }
    AtlasList atlas{std::move(parsed.value)};
    // The root's type is tested first because frames() reads the root as a map.
    if (atlas.root.getType() != Value::Type::Map || atlas.frames().getType() != Value::Type::Map) {
        log("SpriteFrameCache: %s: key \"frames\": expected a dictionary of frames", path.c_str());
        return std::nullopt;
    }
    const Value& formatValue = valueAt(valueAt(atlas.root.asValueMap(), "metadata").asValueMap(), "format");
    // A list that does not state its format is read as format 2.
    atlas.format = formatValue.isNull() ? 2 : formatValue.asInt();
    if (atlas.format != 1 && atlas.format != 2) {
        log("SpriteFrameCache: %s: key \"metadata/format\": expected 1 or 2, got %d", path.c_str(),
            atlas.format);
        return std::nullopt;
    }
    return atlas;
}

// The texture lies beside the list; its name may not lead out of the atlas folder. False (logged
// when asked) for a name that does.
bool textureCandidates(const std::string& path, const ValueMap& metadata, std::vector<std::string>& candidates,
                       bool logFaults) {
    // The order of the keys is the order of preference, since callers take the first candidate
    // that exists.
    for (const char* key : {"textureFileName", "realTextureFileName"}) {
        std::string name = valueAt(metadata, key).asString();
        if (name.empty()) continue;
        if (!isPlainRelativeName(name)) {
            if (logFaults)
                log("SpriteFrameCache: %s: key \"metadata/%s\": \"%s\" must be a file name beside the atlas",
                    path.c_str(), key, name.c_str());
            // One bad name refuses the whole atlas, even when the other key holds a good one.
            return false;
        }
        candidates.push_back(directoryOf(path) + name);
    }
    // Used only when neither key names a texture: "ui/menu.plist" then looks for "ui/menu.png".
    if (candidates.empty()) candidates.push_back(withoutExtension(path) + ".png");
    return true;
}

Texture* atlasTexture(const std::string& path, const ValueMap& metadata) {
    std::vector<std::string> candidates;
    if (!textureCandidates(path, metadata, candidates, true)) return nullptr;
    for (const auto& c : candidates)
        if (FileUtils::getInstance().isFileExist(c)) {
            if (Texture* texture = TextureCache::getInstance().addImage(c)) return texture;
            // Only the first file that exists is tried. If it cannot be loaded, the search ends in
            // the log line below, not at the next candidate.
            break;
        }
    // The list has at least one entry here, because textureCandidates adds a default before it
    // returns true.
    log("SpriteFrameCache: %s: texture \"%s\" not found or not usable", path.c_str(),
        candidates.front().c_str());
    return nullptr;
}

// Where one frame lies in the texture and how it stands in its untrimmed picture.
struct FrameShape {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

// A frame entry that is malformed or reaches outside the texture is logged and skipped.
std::optional<FrameShape> readFrame(const std::string& path, const std::string& name, const ValueMap& f,
                                    int format, Size texture) {
    // Logs the fault and returns nullopt, so each check below can report and leave in a single
    // statement.
    auto bad = [&](const char* key, const char* expected) {
        log("SpriteFrameCache: %s: key \"frames/%s/%s\": expected %s; frame skipped", path.c_str(),
            name.c_str(), key, expected);
        return std::nullopt;
    };
    auto rect = parseNumbers(valueAt(f, "frame").asString(), 4);
    if (!rect) return bad("frame", "\"{{x,y},{w,h}}\"");
    const Value& offsetValue = valueAt(f, "offset");
    auto offset = offsetValue.isNull() ? std::vector<float>{0, 0} : parseNumbers(offsetValue.asString(), 2);
    if (!offset) return bad("offset", "\"{x,y}\"");
    const Value& sourceValue = valueAt(f, "sourceSize");
    // Zero by zero stands for "not given"; SpriteFrame::create then uses the frame's own size as
    // the original size.
    std::optional<std::vector<float>> source = std::vector<float>{0, 0};
    if (!sourceValue.isNull()) source = parseNumbers(sourceValue.asString(), 2);
    if (!source || (*source)[0] < 0 || (*source)[1] < 0)
        return bad("sourceSize", "\"{w,h}\" with sizes of zero or more");
    FrameShape shape;
    // The rotated key is read only in format 2; a format 1 frame is always upright.
    shape.rotated = format == 2 && valueAt(f, "rotated").asBool();
    const Rect& r = shape.rect = Rect((*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]);
    // The list gives the picture's upright size, so a rotated one covers the swapped area. A
    // rotated 30 x 50 picture at x = 100 reaches x = 150, not 130.
    float areaW = shape.rotated ? r.size.height : r.size.width;
    float areaH = shape.rotated ? r.size.width : r.size.height;
    // A frame may touch the right and bottom edges exactly, and one with zero width or height is
    // accepted.
    if (r.origin.x < 0 || r.origin.y < 0 || r.size.width < 0 || r.size.height < 0 ||
        r.origin.x + areaW > texture.width || r.origin.y + areaH > texture.height)
        return bad("frame", "a rectangle inside the texture");
    shape.offset = Vec2((*offset)[0], (*offset)[1]);
    shape.sourceSize = Size((*source)[0], (*source)[1]);
    return shape;
}

}  // namespace

// Follows the same path and candidate rules as a real load, but quietly and without touching
// frames_ or files_, so the atlas does not count as loaded afterwards.
std::string SpriteFrameCache::textureFileOfAtlas(const std::string& plist) const {
    std::string path = keyFor(plist);
    if (path.empty()) return {};
    std::shared_ptr<const Value> root = FileUtils::getInstance().readPropertyList(path);
    if (!root || root->getType() != Value::Type::Map) return {};
    const Value& metadata = valueAt(root->asValueMap(), "metadata");
    if (metadata.getType() != Value::Type::Map) return {};
    std::vector<std::string> candidates;
    if (!textureCandidates(path, metadata.asValueMap(), candidates, false)) return {};
    for (const auto& c : candidates)
        if (FileUtils::getInstance().isFileExist(c)) return c;
    return {};
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return instance;
}

SpriteFrameCache::SpriteFrameCache() {
    installEngineCachePurge();
}

// A string that is already a key is returned without a file search, so a loaded atlas can be
// addressed by its resolved path. Otherwise different spellings that resolve to one path share one
// entry. Empty means the file was not found.
std::string SpriteFrameCache::keyFor(const std::string& plist) const {
    if (files_.count(plist)) return plist;
    return FileUtils::getInstance().fullPathForFilename(plist);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    std::string key = keyFor(plist);
    return !key.empty() && files_.count(key) > 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string path = keyFor(plist);
    if (path.empty()) {
        log("SpriteFrameCache: atlas \"%s\" not found in the search paths", plist.c_str());
        return false;
    }
    if (files_.count(path)) return true;
    std::optional<AtlasList> atlas = readAtlasList(path);
    if (!atlas) return false;
    Texture* texture = atlasTexture(path, valueAt(atlas->root.asValueMap(), "metadata").asValueMap());
    if (!texture) return false;

    // The entry is made only after both the list and the texture proved usable, so a failed load
    // can be tried again. An atlas whose frames were all skipped still counts as loaded, with an
    // empty list.
    std::vector<std::string>& names = files_[path];
    const Size textureSize(static_cast<float>(texture->getPixelsWide()),
                           static_cast<float>(texture->getPixelsHigh()));
    for (const auto& [name, entry] : atlas->frames().asValueMap()) {
        std::optional<FrameShape> shape =
            readFrame(path, name, entry.asValueMap(), atlas->format, textureSize);
        if (!shape) continue;
        // This matters on a reload after a purge. If 2 of 5 frames were dropped, those 2 are
        // created again and the 3 survivors are only listed, so a later removal finds all 5.
        if (auto existing = frames_.find(name); existing != frames_.end()) {
            // Kept from an earlier load of this file: it is still this file's. A name another
            // atlas got first stays that atlas's.
            bool ours = existing->second->getTexture() == texture;
            if (ours && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            continue;
        }
        // Each frame holds its own reference to the texture.
        frames_.emplace(name, SpriteFrame::create(texture, shape->rect, shape->rotated, shape->offset,
                                                  shape->sourceSize));
        names.push_back(name);
    }
    return true;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
    return f;
}

// Replaces a frame already stored under the name, unlike loading an atlas, where the first one
// stays. The name is not entered in files_, so removing an atlas leaves it alone unless that atlas
// lists the same name.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = files_.find(keyFor(plist));
    if (it == files_.end()) return;
    for (const auto& name : it->second) frames_.erase(name);
    // The names being walked live inside this entry, so it is erased last.
    files_.erase(it);
}

void SpriteFrameCache::forgetEmptyFiles() {
    // A file counts as loaded only while all of its frames are still known: once a purge dropped
    // one, loading the file again must bring it back (the frames still in use stay as they are).
    for (auto it = files_.begin(); it != files_.end();) {
        const auto& names = it->second;
        bool complete = std::all_of(names.begin(), names.end(), [this](const std::string& n) { return frames_.count(n) > 0; });
        // erase returns the following entry, which keeps the walk valid. A file with no names
        // counts as complete and stays.
        it = complete ? std::next(it) : files_.erase(it);
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of one means that the map's own reference is the only one left.
    std::erase_if(frames_, [](const auto& kv) { return kv.second->referenceCount() == 1; });
    // Has to follow the erase: a file still marked as loaded would make the next
    // addSpriteFramesWithFile return before restoring its frames.
    forgetEmptyFiles();
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    files_.clear();
}

}  // namespace engine
