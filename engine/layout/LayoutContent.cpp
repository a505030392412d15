/*
 * Lists the atlases, pictures and bitmap fonts a layout mentions by parsing its JSON and walking
 * the Value tree. A string is judged by its ending, and except for fonts also by the key it stands
 * under; names are collected in the order in which they are first met.
 */
#include "engine/layout/LayoutContent.h"

#include <algorithm>

#include "engine/base/Value.h"
#include "engine/layout/JsonReader.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

bool endsWith(const std::string& s, const char* tail) {
    std::string t(tail);
    // Strictly longer, so a bare .png is not taken for a file name.
    return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

class ContentList {
public:
    void add(const std::string& name) {
        if (name.empty() || name[0] == '/') return;
        if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
    }
    // Names under "atlases" and "atlas", pictures under "file", fonts anywhere; a frame name
    // ("frame", the buttons' states) lives in an atlas already listed.
    void walk(const Value& v, const std::string& key) {
        switch (v.getType()) {
            case Value::Type::String: {
                const std::string& s = v.asString();
                bool atlasKey = key == "atlases" || key == "atlas";
                if ((atlasKey && endsWith(s, ".plist")) || endsWith(s, ".fnt") ||
                    (key == "file" && (endsWith(s, ".png") || endsWith(s, ".jpg"))))
                    add(s);
                break;
            }
            case Value::Type::Vector:
                // Array items keep the key of the array, so both names in "atlases": ["a.plist",
                // "b.plist"] are seen as atlases.
                for (const Value& item : v.asValueVector()) walk(item, key);
                break;
            case Value::Type::Map:
                for (const auto& [k, item] : v.asValueMap()) walk(item, k);
                break;
            default:
                break;
        }
    }
    // Moves the names out of the list, so this has to be the last call on it.
    std::vector<std::string> take() { return std::move(names_); }

private:
    std::vector<std::string> names_;
};

}  // namespace

std::vector<std::string> layoutContent(const std::string& layoutFile) {
    auto text = FileUtils::getInstance().readFile(layoutFile);
    if (!text) return {};
    Value root;
    std::string error;
    if (!JsonReader::parse(*text, root, error)) return {};
    ContentList list;
    list.walk(root, "");
    return list.take();
}

}  // namespace engine
