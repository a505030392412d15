/*
 * Resets process-wide state in a fixed order: the director lets go of the scene first, then queued
 * tasks, caches and file lookups are emptied, and the settings reload last.
 */
#include "app/GameRestart.h"

#include "Ads/Pellora.h"
#include "Common/Settings.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/textures/EngineCaches.h"

namespace app {

void discardGameProcess() {
    engine::Director::getInstance().abandon();
    engine::MainThreadQueue::getInstance().discard();
    engine::clearEngineCaches();
    engine::FileUtils::getInstance().purgeCachedEntries();
    Pellora::reset();
    common::Settings::getInstance().reload();
}

}  // namespace app
