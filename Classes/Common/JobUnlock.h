#pragma once

namespace common {

// When the later job places open: place 3 once job 1 or job 2 has reached level 4, place 4 once
// any member's fifth date has been opened; places 1 and 2 are always open. The menu's job
// buttons and the job screen's place buttons both ask here.
class JobUnlock {
public:
    static constexpr int LevelThatOpensPlace3 = 4;

    static bool isPlaceOpen(int place);
};

}  // namespace common
