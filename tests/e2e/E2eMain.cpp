// The clubroom program with the engine-only test scene added, for the end-to-end scripts.
#include "TestScene.h"
#include "app/Runners.h"

int main(int argc, char** argv) {
    e2e::registerTestScene();
    return app::clubroomMain(argc, argv);
}
