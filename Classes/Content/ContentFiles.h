#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Content/ContentReport.h"
#include "engine/base/Value.h"

namespace content {

// The content folders as the game sees them (FileUtils' search paths, earlier folders hiding
// later ones): tables read once, files looked up, atlases and the frames they hold. A file that
// cannot be used is reported once, under its own name.
class ContentFiles {
public:
    explicit ContentFiles(ContentReport& report) : report_(report) {}

    // A property list whose root has the given type (a dictionary or an array), read once;
    // null when it is missing, broken or of the other type (reported under its name).
    const engine::Value* table(const std::string& name, engine::Value::Type rootType);

    // A relative name without "." or ".." segments and without a backslash: what the game
    // accepts as a content name.
    static bool isContentName(const std::string& name);
    bool exists(const std::string& name) const;

    // The frames of an atlas (a format-2 property list with its texture beside it); null when
    // the atlas is missing (not reported: whoever names it reports that) or cannot be used
    // (reported under its own name).
    const std::set<std::string>* atlasFrames(const std::string& atlas);
    // Reports at FILE: PATH when the atlas is missing; false when it cannot be used.
    bool checkAtlas(const std::string& file, const std::string& path, const std::string& atlas);
    // Every atlas under atlases/ that holds the frame, for hints.
    std::vector<std::string> atlasesWithFrame(const std::string& frame);

    // Reports at FILE: PATH when `name` is no file of the content folders. `what` names the
    // thing ("picture", "sound file", ...).
    bool checkFile(const std::string& file, const std::string& path, const std::string& name,
                   const std::string& what);
    // Reports at FILE: PATH when the frame is in none of the atlases (with where it is, if
    // anywhere). Nothing more is said of a frame whose atlases are all missing or broken: that
    // is reported where the atlas is named, or under the atlas's own name.
    bool checkFrame(const std::string& file, const std::string& path, const std::string& frame,
                    const std::vector<std::string>& atlases);

private:
    void indexAtlases();

    ContentReport& report_;
    std::map<std::string, std::optional<engine::Value>> tables_;
    std::map<std::string, std::optional<std::set<std::string>>> atlases_;
    std::optional<std::map<std::string, std::vector<std::string>>> frameIndex_;
};

// "a", "a or b", "a, b or c"
std::string listOf(const std::vector<std::string>& items, const std::string& conjunction = "or");
// The text in quotes, as problems name keys and values.
std::string quote(const std::string& text);

}  // namespace content
