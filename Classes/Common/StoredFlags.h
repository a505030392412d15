#pragma once

#include <string>

namespace common {

// The flags and counters that their owners keep in the player's store beside DataManager's
// facts, one accessor each (the keys are in Common/StoreKeys.h; "TUTORIAL_END" is
// TutorialProgress's).
class StoredFlags {
public:
    // The attract button's uses per full round.
    static constexpr int AttractUses = 50;

    // "pelloraLoaded": an ad configuration has arrived and its ads are not loaded yet. Written
    // to disk at once.
    static bool isPelloraLoaded();
    static void setPelloraLoaded(bool loaded);
    // "review_grant": the rewarded review was accepted and paid; it is not offered again.
    static bool isReviewGrant();
    static void setReviewGrant(bool granted);
    // "HELP_CHARA_DETAIL_FIRST_VIEW": the profile's help has been opened once.
    static bool isHelpCharaDetailFirstView();
    static void setHelpCharaDetailFirstView(bool viewed);
    // "ITEM_LIST_FIRST_VIEW": the held-item list has been opened once from a job.
    static bool isItemListFirstView();
    static void setItemListFirstView(bool viewed);
    // "training_attract_count": uses left of the attract button, 1..AttractUses whatever a
    // damaged save holds.
    static int getAttractCount();
    static void setAttractCount(int count);
    // "imobile_spot_" + spot: the view id i-mobile gave that spot's banner (0 = none). Written to
    // disk at once.
    static int getImobileSpotViewId(const std::string& spot);
    static void setImobileSpotViewId(const std::string& spot, int id);
};

}  // namespace common
