#pragma once

#include "app/CommandLine.h"

namespace app {

// The whole program: parses the command line and runs the window or the headless driver.
// Exit codes: 0 fine; 1 a script expectation failed, or the window could not run; 2 a bad
// command line, a bad script command, or a set-up failure of a headless run.
int clubroomMain(int argc, char** argv);

// A script run with no window and a virtual clock.
int runHeadless(const AppOptions& options);
// The game in a desktop window until the player closes it.
int runWindow(const AppOptions& options);

// Milliseconds since the process started (from the kernel's record of it), and since main.
double millisecondsSinceProcessStart();
double millisecondsSinceMain();
// Processor time (user and system) the process has used so far, in milliseconds: unlike the
// clock, it does not grow when the machine is busy with other work.
double cpuMillisecondsUsed();

}  // namespace app
