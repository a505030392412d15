/*
 * Answers questions about content files and reports the unusable ones. Tables and atlas frame sets
 * are cached by name, failures included, so asking again neither reads the file nor reports it
 * twice. The check methods build on these lookups and report at the place that uses the name. When
 * a frame isn't found, an index of the atlases, built on first need, supplies a hint to where it
 * is.
 */
#include "Content/ContentFiles.h"

#include <filesystem>
#include <system_error>

#include "Content/TableEntry.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

namespace content {

namespace fs = std::filesystem;
using engine::Value;

// The conjunction goes only before the last item: for a, b, c the loop adds ", " at i = 1 and " or
// " at i = 2, giving "a, b or c". An empty list gives an empty text.
std::string listOf(const std::vector<std::string>& items, const std::string& conjunction) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += i + 1 == items.size() ? " " + conjunction + " " : ", ";
        out += items[i];
    }
    return out;
}

std::string quote(const std::string& text) {
    return "\"" + text + "\"";
}

// Splits the name at slashes and refuses empty, "." and ".." segments, so a name can't climb out
// of its folder by its segments.
bool ContentFiles::isContentName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" start becomes 2, equal to the size, and the
    // empty last segment is refused. For "a" start also becomes 2, past the size of 1, and the
    // loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

bool ContentFiles::exists(const std::string& name) const {
    return isContentName(name) && engine::FileUtils::getInstance().isFileExist(name);
}

const Value* ContentFiles::table(const std::string& name, Value::Type rootType) {
    auto found = tables_.find(name);
    if (found != tables_.end()) return found->second ? &*found->second : nullptr;
    // The empty slot is made before reading, so each early return below leaves a remembered
    // failure. Map elements don't move, so pointers handed out stay valid as other tables are
    // added.
    auto& slot = tables_[name];
    const char* expected = rootType == Value::Type::Vector ? "an array" : "a dictionary";
    // A name that isn't a content name is never opened and is reported as missing.
    auto bytes = isContentName(name) ? engine::FileUtils::getInstance().readFile(name) : std::nullopt;
    if (!bytes) {
        report_.add(name, ContentReport::WholeFile, "missing: no content folder has it");
        return nullptr;
    }
    engine::plist::ParseResult parsed = engine::plist::parse(*bytes, name);
    if (!parsed.ok()) {
        report_.add(name, ContentReport::WholeFile, "cannot be read: " + parsed.error);
        return nullptr;
    }
    if (parsed.value.getType() != rootType) {
        report_.add(name, ContentReport::WholeFile,
                    "its root is " + TableEntry::typeName(parsed.value) + ", expected " + expected);
        return nullptr;
    }
    slot = std::move(parsed.value);
    return &*slot;
}

const std::set<std::string>* ContentFiles::atlasFrames(const std::string& atlas) {
    auto found = atlases_.find(atlas);
    if (found != atlases_.end()) return found->second ? &*found->second : nullptr;
    // As in table(), the empty slot records a failure unless the end of the method fills it.
    auto& slot = atlases_[atlas];
    // No report here: the caller knows which file and key named the atlas.
    if (!exists(atlas)) return nullptr;
    const Value* root = table(atlas, Value::Type::Map);
    if (!root) return nullptr;
    TableEntry entry(report_, atlas, "", *root);
    const engine::ValueMap* frames = entry.dict("frames");
    if (!frames) return nullptr;
    // The texture lies beside the list, under the name its metadata gives (the list's own name
    // with .png when it gives none), as the sprite-frame cache finds it.
    TableEntry metadata = entry.child("metadata");
    std::string folder = atlas.substr(0, atlas.rfind('/') + 1);
    std::vector<std::string> textures;
    // Both names are collected and one existing file is enough; the problem text names the first.
    for (const char* key : {"textureFileName", "realTextureFileName"}) {
        std::string name = metadata.string(key, Need::Optional).value_or("");
        if (!name.empty()) textures.push_back(folder + name);
    }
    // For "atlases/common.plist" this gives "atlases/common.png".
    if (textures.empty()) textures.push_back(atlas.substr(0, atlas.rfind('.')) + ".png");
    bool textureFound = false;
    for (const auto& t : textures) textureFound = textureFound || exists(t);
    if (!textureFound) {
        report_.add(atlas, "metadata", "its texture " + quote(textures.front()) + " is missing");
        return nullptr;
    }
    std::set<std::string> names;
    for (const auto& [name, frame] : *frames) {
        (void)frame;
        names.insert(name);
    }
    slot = std::move(names);
    return &*slot;
}

// A missing atlas is reported at the place that names it; one that exists but fails is reported by
// atlasFrames() under its own name. Both give false.
bool ContentFiles::checkAtlas(const std::string& file, const std::string& path, const std::string& atlas) {
    if (!exists(atlas)) {
        report_.add(file, path,
                    "atlas " + quote(atlas) +
                        (isContentName(atlas) ? " not found" : " is not a name in the content folders"));
        return false;
    }
    return atlasFrames(atlas) != nullptr;
}

void ContentFiles::indexAtlases() {
    // Set before the walk, so the index counts as built even when no atlas is found.
    frameIndex_.emplace();
    std::set<std::string> seen;
    for (const auto& folder : engine::FileUtils::getInstance().getSearchPaths()) {
        fs::path base = fs::path(folder) / "atlases";
        // The error code overloads make an unreadable folder end its walk instead of throwing.
        std::error_code ec;
        if (!fs::is_directory(base, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(base, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() != ".plist") continue;
            // Relative to the search folder, not to atlases, so the result is a content name such
            // as "atlases/Menu/menu.plist".
            std::string name = fs::relative(it->path(), folder, ec).generic_string();
            // A name met in an earlier search folder hides the same name in later ones, so each
            // list is indexed once.
            if (ec || !seen.insert(name).second) continue;
            // Only lists that read as atlases take part; a broken one is reported where it is used.
            auto bytes = engine::FileUtils::getInstance().readFile(name);
            if (!bytes) continue;
            auto parsed = engine::plist::parse(*bytes, name);
            const Value& frames = engine::valueAt(parsed.value.asValueMap(), "frames");
            for (const auto& [frame, v] : frames.asValueMap()) {
                (void)v;
                (*frameIndex_)[frame].push_back(name);
            }
        }
    }
}

std::vector<std::string> ContentFiles::atlasesWithFrame(const std::string& frame) {
    if (!frameIndex_) indexAtlases();
    auto it = frameIndex_->find(frame);
    return it == frameIndex_->end() ? std::vector<std::string>{} : it->second;
}

// A malformed name and an absent file get different messages, since the first can't be cured by
// adding a file.
bool ContentFiles::checkFile(const std::string& file, const std::string& path, const std::string& name,
                             const std::string& what) {
    if (!isContentName(name)) {
        report_.add(file, path, what + " " + quote(name) + " is not a name in the content folders");
        return false;
    }
    if (exists(name)) return true;
    report_.add(file, path, what + " " + quote(name) + " not found");
    return false;
}

// Succeeds at the first usable atlas that holds the frame. If at least one atlas was usable and
// none holds it, the message lists all the given atlases, unusable ones included.
bool ContentFiles::checkFrame(const std::string& file, const std::string& path, const std::string& frame,
                              const std::vector<std::string>& atlases) {
    bool usable = false;
    for (const auto& atlas : atlases) {
        const std::set<std::string>* frames = atlasFrames(atlas);
        if (!frames) continue;
        usable = true;
        if (frames->count(frame)) return true;
    }
    // An atlas that cannot be used has been reported under its own name.
    if (!usable && !atlases.empty()) return false;
    // An empty atlas list also gets here, with its own wording.
    std::string message =
        "frame " + quote(frame) +
        (atlases.empty() ? " is in no atlas loaded for it" : " is not in " + listOf(atlases));
    // Asked only after the lookup failed, because the first call reads every atlas list in the
    // search folders.
    std::vector<std::string> elsewhere = atlasesWithFrame(frame);
    if (!elsewhere.empty()) message += " (it is in " + listOf(elsewhere, "and") + ")";
    report_.add(file, path, message);
    return false;
}

}  // namespace content
