/*
 * Loads the ads once per arrived configuration and handles the end of a reward video.
 */
#include "Ads/AdStart.h"

#include "Ads/AdManager.h"
#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/StoredFlags.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"

namespace Ads {

void AdStart::loadOnce() {
    if (!common::StoredFlags::isPelloraLoaded()) return;
    // Leaves 100 pixels at one end of the frame: a height of 1136 gives 1036.
    float y = engine::Director::getInstance().getFrameSize().height - 100;
    AdManager::loadAllScreen();
    AdManager::loadBanner(engine::Vec2(0, y));
    AdManager::loadStoryBanner(engine::Vec2(0, y));
    // Has to follow the load: for i-mobile, hiding uses the view id that loading has just stored.
    AdManager::hideStoryBanner();
    common::StoredFlags::setPelloraLoaded(false);
}

void AdStart::videoFinished() {
    common::DataManager& data = common::DataManager::getInstance();
    if (data.canShowVideoAdTimeLimit()) data.setVideoAdFinishTime(common::CommFunc::getNowTime());
    engine::NotificationCenter::getInstance().postNotification("ad_movie_finish");
}

}  // namespace Ads
