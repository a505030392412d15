/*
 * Formats numbers and Unix times as text, rolls percentages and walks node trees, and forwards
 * share, store and ad calls to the classes that do that work. No result is kept between calls, so
 * the clock and the random source are asked afresh each time. Both date formatters go through
 * localTime, so their text follows the device's time zone.
 */
#include "Common/CommFunc.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "Ads/AdStart.h"
#include "Common/ShareText.h"
#include "Common/StorePage.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/scene/Node.h"

namespace common {

bool CommFunc::mapKeyExists(const engine::ValueMap& map, const char* key) { return key && map.count(key) > 0; }

std::string CommFunc::numberFormat(long long n, const std::string& suffix) {
    char buf[32];
    if (n < 1000) {
        std::snprintf(buf, sizeof buf, "%lld", n);
        return buf + suffix;
    }
    std::vector<std::string> groups;
    // Groups are cut off from the right and joined in reverse. 1234567 gives "567", then "234",
    // and leaves 1, so the text is "1,234,567". The zero padding matters inside a group: 1005 must
    // become "1,005", not "1,5".
    while (n >= 1000) {
        std::snprintf(buf, sizeof buf, "%03lld", n % 1000);
        groups.emplace_back(buf);
        n /= 1000;
    }
    std::snprintf(buf, sizeof buf, "%lld", n);
    std::string out = buf;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) out += "," + *it;
    return out + suffix;
}

// Any n at or above max wraps, so a value already past the end recovers too: with max 5 and wrap
// 1, both 5 and 8 give 1.
int CommFunc::getNextNumber(int n, int max, int wrap) { return n < max ? n + 1 : wrap; }

bool CommFunc::execProbability(int percent) { return engine::Random::nextInt(0, 99) < percent; }

int CommFunc::getNowTime() { return static_cast<int>(engine::Clock::now()); }

namespace {
std::tm localTime(int time) {
    std::time_t t = time;
    std::tm tm{};
    // localtime_r fills the caller's own struct, so a later conversion cannot change this result.
    localtime_r(&t, &tm);
    return tm;
}
}  // namespace

// The format must take exactly three ints in the order year, month, day. DataManager builds the
// daily bonus key from this text.
engine::Value CommFunc::getNowTimeYMD(const char* format) {
    std::tm tm = localTime(getNowTime());
    char buf[64] = {};
    // The format is the code's own ("%d-%d-%d"), never outside text.
    std::snprintf(buf, sizeof buf, format, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return engine::Value(std::string(buf));
}

std::string CommFunc::formatUnixtime(int time, const std::string& format) {
    std::tm tm = localTime(time);
    // strftime gives 0 when the text does not fit; format into a large buffer, keep 254.
    std::vector<char> buf(4096);
    size_t n = std::strftime(buf.data(), buf.size(), format.c_str(), &tm);
    return std::string(buf.data(), std::min<size_t>(n, 254));
}

void CommFunc::setCascadeOpacity(engine::Node* node) {
    if (!node) return;
    node->setCascadeOpacityEnabled(true);
    // The recursion relies on the null check above to end quietly on an empty child.
    for (auto& child : node->getChildren()) setCascadeOpacity(child.get());
}

// The operations below have homes of their own; every screen reaches them under these names.
void CommFunc::reviewJump() { StorePage::open(); }
std::string CommFunc::getShareTemplate() { return ShareText::commonTemplate(); }
std::string CommFunc::getShareText(const std::string& shareTemplate) { return ShareText::message(shareTemplate); }
void CommFunc::saveScreenShot(float) { ShareText::shareScreenShot(); }
void CommFunc::loadAd() { Ads::AdStart::loadOnce(); }
void CommFunc::unityAdsCallBack() { Ads::AdStart::videoFinished(); }

}  // namespace common
