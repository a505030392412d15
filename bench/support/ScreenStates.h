#pragma once

// States of the game's screens that the drawn-frame benchmarks time and the renderer's test
// draws both ways: driver scripts (docs/driver.md) for a returning player, each from a fresh
// save. Between them they show every screen, a dialog over a job, the fever, scrolling lists,
// typing and the scene switches on the way.
namespace screens {

struct ScreenState {
    const char* name;
    const char* script;
};

// Said once before each script.
inline constexpr const char* ReturningPlayer =
    "set TUTORIAL_END bool true\n"
    "set ITEM_LIST_FIRST_VIEW bool true\n";

inline constexpr ScreenState States[] = {
    {"menu", "open menu\nwait 0.5\ntap-if btnNo\nwait 2\n"},
    {"room", "open room\nwait 2\n"},
    {"help", "open help\nwait 1\n"},
    {"chat_list", "open talk-list 1\nwait 1\n"},
    {"job1", "open training 1\nwait 3\n"},
    {"job2", "open training 2\nwait 3\n"},
    {"job3", "open training 3\nwait 3\n"},
    {"job4", "open training 4\nwait 3\n"},
    // Customers waiting, the fever's banner and countdown, and the level-up dialog over them.
    {"job_busy",
     "set item_count_training_item_fever int 1\n"
     "set training_exp_type_2_level_1 int 34\n"
     "open training 2\nwait 3\n"
     "tap btnAppearItem\nwait 0.5\ntap training_item_fever\nwait 0.5\ntap btnYes\ntap btnClose\nwait 1\n"
     "tap customer\nwait 1.5\nexpect btnClose visible\n"},
    // A line of a date, typed out to its end.
    {"story", "set chara_1_story_count_1 int 1\nopen story 1 1\nwait 1.8\ntap btnScreen\nwait 8\n"},
    {"prologue", "open prologue\nwait 4\n"},
};

}  // namespace screens
