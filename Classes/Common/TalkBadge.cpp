/*
 * Puts the unread total on the badge's label, or hides the badge when the total is below 1. Either
 * node may be null, and hiding leaves the label untouched.
 */
#include "Common/TalkBadge.h"

#include <string>

#include "Common/DataManager.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace common {

void showTalkBadge(engine::Sprite* badge, engine::Label* count) {
    int unread = DataManager::getInstance().getAllNotReadCount();
    if (unread < 1) {
        if (badge) badge->setVisible(false);
        return;
    }
    if (badge) badge->setVisible(true);
    if (count) {
        count->setString(std::to_string(unread));
        count->setScale(0.46f);
    }
}

}  // namespace common
