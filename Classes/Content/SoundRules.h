#pragma once

#include <string>
#include <vector>

#include "Content/ContentContext.h"

namespace content {

// "gameInfos/Sounds.plist": two dictionaries of logical names and their audio files; every name
// the code plays must be listed, and every file must be there. Fills the context's sound names
// for the tables and stories that name sounds.
class SoundRules {
public:
    static void check(ContentContext& context);

    // The names the code plays or preloads by name.
    static const std::vector<std::string>& codeMusic();
    static const std::vector<std::string>& codeEffects();
};

}  // namespace content
