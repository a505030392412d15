/*
 * Keeps one table for the process that maps a scene's name to its usage text and the function that
 * builds it. registerOpener fills the table, and listOpeners and openScene read it, so a scene
 * must be registered before it can be opened.
 */
#include "app/SceneOpeners.h"

#include <charconv>
#include <map>

namespace app {

namespace {
struct Registered {
    std::string usage;
    SceneOpener opener;
};
// Built on the first call, so an opener registered during static initialisation still finds a
// constructed map.
std::map<std::string, Registered>& registry() {
    static std::map<std::string, Registered> r;
    return r;
}
}  // namespace

void registerOpener(const std::string& name, const std::string& usage, SceneOpener opener) {
    registry()[name] = Registered{usage, std::move(opener)};
}

std::vector<OpenerInfo> listOpeners() {
    std::vector<OpenerInfo> out;
    for (const auto& [name, r] : registry()) out.push_back(OpenerInfo{name, r.usage});
    return out;
}

engine::RefPtr<engine::Scene> openScene(const std::string& name, const std::vector<std::string>& args,
                                        std::string& error) {
    auto it = registry().find(name);
    if (it == registry().end()) {
        error = "no scene called \"" + name + "\"; known: ";
        bool first = true;
        for (const auto& [known, r] : registry()) {
            // Lists usages rather than bare names, so the message also shows the arguments.
            error += (first ? "" : ", ") + r.usage;
            first = false;
        }
        if (first) error += "(none)";
        return nullptr;
    }
    std::string why;
    engine::RefPtr<engine::Scene> scene = it->second.opener(args, why);
    if (!scene) {
        error = (why.empty() ? "cannot open " + name : why) + " (usage: " + it->second.usage + ")";
        return nullptr;
    }
    return scene;
}

bool parseIntArg(const std::string& text, int lo, int hi, const char* what, int& value, std::string& error) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use: "12x" leaves `end` short of the text
    // and is refused, as are "" and "+5". `value` is written only on success.
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) {
        error = std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi) + ", not \"" + text + "\"";
        return false;
    }
    value = v;
    return true;
}

}  // namespace app
