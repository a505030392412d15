#pragma once

#include <string>

#include "engine/base/Value.h"

namespace engine {
class Node;
}

namespace common {

// The small operations every screen shares: number and time texts, a percentage roll, the
// opacity cascade. The share, the store page and the ads' start live in ShareText, StorePage and
// Ads::AdStart; they are reached here too, under the names every screen calls. No state.
class CommFunc {
public:
    static bool mapKeyExists(const engine::ValueMap& map, const char* key);
    // n with "," between groups of three digits from 1000 on, then the suffix.
    static std::string numberFormat(long long n, const std::string& suffix);
    // n + 1 below max, else wrap.
    static int getNextNumber(int n, int max, int wrap);
    // True with the given percentage (0 never, 100 always).
    static bool execProbability(int percent);
    static int getNowTime();
    // Today's local date formatted from (year, month, day) as plain integers.
    static engine::Value getNowTimeYMD(const char* format);
    // Local time formatted with strftime conventions; at most 254 characters.
    static std::string formatUnixtime(int time, const std::string& format);
    // Makes the node and every descendant pass its opacity down.
    static void setCascadeOpacity(engine::Node* node);
    static void reviewJump();
    // The share template with its two "%s": the download line, then nothing.
    static std::string getShareText(const std::string& shareTemplate);
    // The one template every share uses, with the game's title from the settings.
    static std::string getShareTemplate();
    static void saveScreenShot(float elapsed);
    static void loadAd();
    static void unityAdsCallBack();
};

}  // namespace common
