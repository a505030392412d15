/*
 * Decides from DataManager's progress whether a job place is open, asking anew on each call and
 * storing nothing.
 */
#include "Common/JobUnlock.h"

#include "Common/DataManager.h"

namespace common {

bool JobUnlock::isPlaceOpen(int place) {
    auto& data = DataManager::getInstance();
    switch (place) {
        case 1:
        case 2:
            return true;
        case 3:
            // One job is enough: levels 4 and 0 open the place, 3 and 3 do not.
            return data.getTrainingLevel(1) >= LevelThatOpensPlace3 ||
                   data.getTrainingLevel(2) >= LevelThatOpensPlace3;
        case 4:
            for (int chara = 1; chara <= DataManager::Characters; ++chara)
                if (data.getCharaStoryCountLog(chara, DataManager::Dates) > 0) return true;
            return false;
        default:
            return false;
    }
}

}  // namespace common
