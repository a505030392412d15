#include "Common/CommFunc.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "Ads/AdManager.h"
#include "Common/DataManager.h"
#include "Common/Settings.h"
#include "Common/StoredFlags.h"
#include "Ext/OpenUrl.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/scene/Director.h"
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

int CommFunc::getNextNumber(int n, int max, int wrap) { return n < max ? n + 1 : wrap; }

bool CommFunc::execProbability(int percent) { return engine::Random::nextInt(0, 99) < percent; }

int CommFunc::getNowTime() { return static_cast<int>(engine::Clock::now()); }

namespace {
std::tm localTime(int time) {
    std::time_t t = time;
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
}  // namespace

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
    for (auto& child : node->getChildren()) setCascadeOpacity(child.get());
}

void CommFunc::reviewJump() {
    auto& settings = Settings::getInstance();
    std::string url = settings.getString("store_url_format");
    std::string appId = settings.getString("app_id");
    size_t at = url.find("%s");
    if (at != std::string::npos) url.replace(at, 2, appId);
    Ext::OpenUrl::show(url);
}

std::string CommFunc::getShareTemplate() {
    // The title is data: its '%' signs are escaped so they print as themselves.
    std::string title;
    for (char c : Settings::getInstance().getString("game_title")) {
        title += c;
        if (c == '%') title += '%';
    }
    return "和万事部的部员们谈一场恋爱吧！\n恋爱养成游戏「" + title + "」%s %s\n #" + title;
}

std::string CommFunc::getShareText(const std::string& shareTemplate) {
    std::string download = "\n下载地址：" + Settings::getInstance().getString("share_download_link");
    // printf's rules for "%s" and "%%" only, done by hand so that no text acts as a format.
    const std::string args[2] = {download, ""};
    size_t next = 0;
    std::string out;
    for (size_t i = 0; i < shareTemplate.size(); ++i) {
        char c = shareTemplate[i];
        if (c == '%' && i + 1 < shareTemplate.size()) {
            char spec = shareTemplate[i + 1];
            if (spec == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (spec == 's') {
                if (next < 2) out += args[next++];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void CommFunc::loadAd() {
    if (!common::StoredFlags::isPelloraLoaded()) return;
    float y = engine::Director::getInstance().getFrameSize().height - 100;
    Ads::AdManager::loadAllScreen();
    Ads::AdManager::loadBanner(engine::Vec2(0, y));
    Ads::AdManager::loadStoryBanner(engine::Vec2(0, y));
    Ads::AdManager::hideStoryBanner();
    common::StoredFlags::setPelloraLoaded(false);
}

void CommFunc::unityAdsCallBack() {
    DataManager& data = DataManager::getInstance();
    if (data.canShowVideoAdTimeLimit()) data.setVideoAdFinishTime(getNowTime());
    engine::NotificationCenter::getInstance().postNotification("ad_movie_finish");
}

}  // namespace common
