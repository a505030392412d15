#pragma once

#include <string>
#include <vector>

namespace app {

// `clubroom --check-content [DIR]`: checks the content the game would use (DIR, or the committed
// Resources/, each followed by the generated folder) against the contracts of the code and
// prints one line per problem, "FILE: KEY/PATH: what is wrong", then "content: ok" or
// "content: N problems". `args` are the words after --check-content. Exit codes: 0 no problem,
// 1 problems, 2 a bad command line or no content folder.
int runContentCheck(const std::vector<std::string>& args);

}  // namespace app
