// The game's scenes a script or the window can start at. Whoever adds a scene registers it here.
#include "app/SceneOpeners.h"

namespace app {

void registerGameOpeners() {}

}  // namespace app
