#pragma once

#include <optional>

namespace common {

// Where the first-run tutorial stands, read from the store, and the rules several screens share
// about it. The step texts and arrows are content ("gameInfos/Tutorial.plist"); the steps the
// code knows by number are these.
class TutorialProgress {
public:
    static constexpr int FirstJobStep = 1;       // menu: to job 1
    static constexpr int LevelUpStep = 3;        // job 1: the level-up message any tap moves past
    static constexpr int FirstJobDoneStep = 4;   // job 1: the menu button back
    static constexpr int SecondJobStep = 5;      // menu: to job 2
    static constexpr int EarningStep = 6;        // job 2: until the first date can be paid
    static constexpr int SecondJobDoneStep = 7;  // job 2: the menu button back
    static constexpr int RoomStep = 8;           // menu: to the club room
    static constexpr int MemberPickedStep = 10;  // room: the member is picked, the date is asked for

    // The screens a step is played on.
    enum class Screen { Menu, Job, Room };

    // "TUTORIAL_END": the first date has been confirmed.
    static bool isComplete();
    // Stores it, written to disk at once.
    static void setComplete();
    // The prologue has been played to its end: its end moves the story number of its
    // character, 0, past 1, and nothing else does.
    static bool isPrologueSeen();
    static int step();
    static Screen screenOf(int step);
    // The job a job step is played in: 1 for the steps of the first job, else 2.
    static int jobOf(int step);
    // Whether the stored step is one this screen shows and acts on.
    static bool isStepOn(Screen screen) { return screenOf(step()) == screen; }

    // The price of the first date (member 1's first story), which the tutorial has the player
    // earn before the club room; empty when the character table gives none.
    static std::optional<int> firstDatePrice();
    // While the tutorial runs: whether the money held pays the first date.
    static bool canPayFirstDate();
};

}  // namespace common
