/*
 * Records the scene once and runs the rules over that one recording; the frame keeps a reference
 * to drawn, which must therefore be created first and outlive it.
 */
#include "app/check/ScreenChecker.h"

#include "app/check/DrawnScene.h"
#include "engine/scene/Scene.h"

namespace app {

std::vector<ScreenFault> checkScreen(engine::Scene& scene, PictureAlpha& pictures) {
    DrawnScene drawn(scene, pictures);
    CheckedFrame frame(drawn);
    std::vector<ScreenFault> faults;
    checkUncovered(frame, faults);
    checkTextPlacement(frame, faults);
    checkTextOverlap(frame, faults);
    checkButtons(frame, faults);
    checkPointers(frame, faults);
    return faults;
}

}  // namespace app
