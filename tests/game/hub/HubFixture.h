#pragma once

#include <string>
#include <vector>

#include "Common/Sounds.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/game/support/GameFixture.h"
#include "tests/game/support/PostCounter.h"

namespace hubtest {

// Taps through the real touch dispatcher, so whatever covers a node gets the touch instead.
class HubTest : public gametest::GameTest {
protected:
};

using gametest::PostCounter;

}  // namespace hubtest
