/*
 * Passes the command line to clubroomMain and returns its result.
 */
#include "app/Runners.h"

int main(int argc, char** argv) {
    return app::clubroomMain(argc, argv);
}
