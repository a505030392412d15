#pragma once

#include <set>
#include <string>
#include <vector>

namespace content {

// One problem of the content: which file, where in it, and what is wrong.
struct ContentProblem {
    std::string file;     // a content name: "gameInfos/Menu.plist", "layouts/CoinDialog.json"
    std::string path;     // key path inside it ("7/enableSpriteFramePath"); "(file)" for the whole file
    std::string message;  // a sentence an author can act on

    // "FILE: KEY/PATH: what is wrong"
    std::string line() const { return file + ": " + path + ": " + message; }
};

// The problems found, in the order they were found; the same line is kept once.
class ContentReport {
public:
    // The path of a problem with a whole file.
    static constexpr const char* WholeFile = "(file)";

    void add(const std::string& file, const std::string& path, const std::string& message);
    const std::vector<ContentProblem>& problems() const { return problems_; }
    bool empty() const { return problems_.empty(); }
    size_t size() const { return problems_.size(); }

private:
    std::vector<ContentProblem> problems_;
    std::set<std::string> lines_;
};

}  // namespace content
