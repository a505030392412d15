/*
 * Keeps the player's settings and progress as separate values in the key-value store, with key()
 * building the names that depend on a character, story, item or job. Numeric getters force what
 * they read into a valid range, while several setters store the number as given, so the range is
 * guaranteed on reading, not in the store. The add and minus methods read through the getter,
 * calculate with saturation and write through the setter, so a damaged value is replaced at its
 * next change. Limits for job levels and tutorial steps come from property lists that are read
 * again on each call.
 */
#include "Common/DataManager.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>

#include "Common/CommFunc.h"
#include "Common/StoreKeys.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/store/KeyValueStore.h"

namespace common {

namespace {
// Keys are formatted into a zeroed buffer of 255 characters; no key comes near that length.
std::string key(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The arguments travel as C varargs, so a std::string must be passed as c_str(), and their number
// and types must match the format constant.
std::string key(const char* format, ...) {
    char buf[255] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}
}  // namespace

DataManager& DataManager::getInstance() {
    // Created on the first call, and only once even if several threads arrive together.
    static DataManager* instance = new DataManager();  // lives until the process ends
    return *instance;
}

DataManager::DataManager() : store_(engine::KeyValueStore::getInstance()) {}

int DataManager::saturatingAdd(int a, int b) {
    // The sum is formed in 64 bits, where two ints cannot overflow, and is then cut back:
    // 2147483647 + 5 stays 2147483647 instead of turning negative.
    long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

namespace {
// A moment that has passed: stored times after now (a clock set back, an edited save) read as
// now, so no wait runs longer than the game would make it.
int pastTime(int stored) { return std::clamp(stored, 0, std::max(CommFunc::getNowTime(), 0)); }

// a - b without overflow, even for b = INT_MIN.
int saturatingSub(int a, int b) {
    // Negating b and calling saturatingAdd would not do, as -INT_MIN does not fit an int. Here 0 -
    // INT_MIN is 2147483648 and is cut to 2147483647.
    long long diff = static_cast<long long>(a) - b;
    return static_cast<int>(std::clamp<long long>(diff, INT_MIN, INT_MAX));
}
}  // namespace

// --- settings and flags ---------------------------------------------------------------------

bool DataManager::isBgmEnable() { return store_.getBoolForKey(keys::BgmEnable, true); }
void DataManager::setBgmEnable(bool e) {
    store_.setBoolForKey(keys::BgmEnable, e);
}
bool DataManager::isSeEnable() { return store_.getBoolForKey(keys::SeEnable, true); }
void DataManager::setSeEnable(bool e) {
    store_.setBoolForKey(keys::SeEnable, e);
}
int DataManager::getTextSpeed() {
    // Limits are applied on reading as well as on writing, so a stored 7 reads as 3, the fastest
    // speed. A missing key gives the normal speed.
    return std::clamp(store_.getIntegerForKey(keys::TextSpeed, NormalTextSpeed), 0, TextSpeeds - 1);
}
void DataManager::setTextSpeed(int speed) {
    store_.setIntegerForKey(keys::TextSpeed, std::clamp(speed, 0, TextSpeeds - 1));
}
int DataManager::getAutoSpeed() {
    return std::clamp(store_.getIntegerForKey(keys::AutoSpeed, NormalAutoSpeed), 0, AutoSpeeds - 1);
}
void DataManager::setAutoSpeed(int speed) {
    store_.setIntegerForKey(keys::AutoSpeed, std::clamp(speed, 0, AutoSpeeds - 1));
}
int DataManager::getBgmVolume() { return std::clamp(store_.getIntegerForKey(keys::BgmVolume, FullVolume), 0, FullVolume); }
void DataManager::setBgmVolume(int percent) {
    store_.setIntegerForKey(keys::BgmVolume, std::clamp(percent, 0, FullVolume));
}
int DataManager::getSeVolume() { return std::clamp(store_.getIntegerForKey(keys::SeVolume, FullVolume), 0, FullVolume); }
void DataManager::setSeVolume(int percent) {
    store_.setIntegerForKey(keys::SeVolume, std::clamp(percent, 0, FullVolume));
}
// "stop" is the answer while no path has been stored yet.
engine::Value DataManager::getPlayingBgmPath() { return engine::Value(store_.getStringForKey(keys::PlayingBgm, "stop")); }
void DataManager::setPlayingBgmPath(const char* path) {
    // A null path becomes an empty string here, so the store is not handed a null pointer.
    store_.setStringForKey(keys::PlayingBgm, path ? path : "");
}
bool DataManager::displayedReviewDialog() { return store_.getBoolForKey(keys::DisplayedReviewDialog, false); }
void DataManager::setDisplayedReviewDialog(bool d) {
    store_.setBoolForKey(keys::DisplayedReviewDialog, d);
}
int DataManager::getLastViewEndingCharacterId() {
    int id = store_.getIntegerForKey(keys::LastViewEndingCharacterId, 0);
    return id >= 1 && id <= Characters ? id : 0;  // anything else names no member: none seen
}
void DataManager::setLastViewEndingCharacterId(int c) {
    store_.setIntegerForKey(keys::LastViewEndingCharacterId, c);
}
bool DataManager::isStoryPlaying(int chara, int story) {
    return store_.getBoolForKey(key(keys::StoryPlaying, chara, story), false);
}
void DataManager::setStoryPlaying(int chara, int story, bool playing) {
    store_.setBoolForKey(key(keys::StoryPlaying, chara, story), playing);
}
bool DataManager::isReadedStoryKey(const std::string& k) {
    return store_.getBoolForKey(key(keys::ReadedStoryKey, k.c_str()), false);
}
void DataManager::setReadedStoryKey(const std::string& k, bool readed) {
    store_.setBoolForKey(key(keys::ReadedStoryKey, k.c_str()), readed);
}

// --- closeness ------------------------------------------------------------------------------

int DataManager::getCloseness(int chara) {
    return std::clamp(store_.getIntegerForKey(key(keys::Closeness, chara), 0), 0, MaxCloseness);
}
void DataManager::setCloseness(int chara, int value) {
    // Clamped before both the write and the log, so the log shows the value really kept.
    int stored = std::clamp(value, 0, MaxCloseness);
    store_.setIntegerForKey(key(keys::Closeness, chara), stored);
    engine::log("親密度を保存 キャラ:%d 値:%d", chara, stored);
}
// The sum may leave the range, since setCloseness brings it back: 95 plus 10 is stored as 100, and
// 20 minus 50 as 0.
void DataManager::addCloseness(int chara, int delta) { setCloseness(chara, saturatingAdd(getCloseness(chara), delta)); }

// --- money and coins ------------------------------------------------------------------------

int DataManager::getMoney() { return std::max(store_.getIntegerForKey(keys::Money, 0), 0); }
void DataManager::setMoney(int money) {
    store_.setIntegerForKey(keys::Money, std::max(money, 0));
}
void DataManager::addMoney(int delta) { setMoney(saturatingAdd(getMoney(), delta)); }
// Spending more than is held leaves 0 and reports nothing: 30 minus 50 stores 0. A caller that
// must refuse a purchase has to compare with getMoney first.
void DataManager::minusMoney(int amount) { setMoney(std::max(saturatingSub(getMoney(), amount), 0)); }

int DataManager::getPoint() { return std::max(store_.getIntegerForKey(PointKey, 0), 0); }
// Stores the number as given, unlike setMoney; getPoint reads a negative one as 0.
void DataManager::setPoint(int point) {
    store_.setIntegerForKey(PointKey, point);
}
void DataManager::addPoint(int delta) { setPoint(saturatingAdd(getPoint(), delta)); }
// The floor at 0 has to be applied here, because setPoint does not apply it.
void DataManager::minusPoint(int amount) { setPoint(std::max(saturatingSub(getPoint(), amount), 0)); }

// --- items ----------------------------------------------------------------------------------

int DataManager::getItemCount(const std::string& k) {
    // The upper limit of 99 is applied on reading only; setItemCount just keeps the count from
    // going below 0.
    return std::clamp(store_.getIntegerForKey(key(keys::ItemCount, k.c_str()), 0), 0, MaxItemCount);
}
void DataManager::setItemCount(const std::string& k, int count) {
    store_.setIntegerForKey(key(keys::ItemCount, k.c_str()), std::max(count, 0));
}
// At 99 pieces, adding one stores 100, which still reads as 99. Taking one away afterwards starts
// from that 99 and stores 98, so the surplus is dropped.
void DataManager::addItemCount(const std::string& k, int delta) { setItemCount(k, saturatingAdd(getItemCount(k), delta)); }
void DataManager::minusItemCount(const std::string& k, int amount) {
    setItemCount(k, std::max(saturatingSub(getItemCount(k), amount), 0));
}
int DataManager::getItemBuyTime(const std::string& k) {
    // 0 means no purchase is recorded. A time later than now reads as now.
    return pastTime(store_.getIntegerForKey(key(keys::ItemBuyTime, k.c_str()), 0));
}
void DataManager::setItemBuyTime(const std::string& k) {
    store_.setIntegerForKey(key(keys::ItemBuyTime, k.c_str()), CommFunc::getNowTime());
}

// --- stories --------------------------------------------------------------------------------

int DataManager::getStoryNo(int chara) {
    // A character without a stored number starts at story 1. The top value 6 is one past the last
    // date and means that no date is left.
    return std::clamp(store_.getIntegerForKey(key(keys::StoryNo, chara), 1), 1, Dates + 1);
}
void DataManager::setStoryNo(int chara, int no) {
    store_.setIntegerForKey(key(keys::StoryNo, chara), no);
}
// Past the end this stays harmless to readers: from 6 it stores 7, which getStoryNo again returns
// as 6.
void DataManager::addStoryNo(int chara) { setStoryNo(chara, saturatingAdd(getStoryNo(chara), 1)); }
int DataManager::getCharaStoryCountLog(int chara, int story) {
    return std::max(store_.getIntegerForKey(key(keys::CharaStoryCount, chara, story), 0), 0);
}
void DataManager::setCharaStoryCountLog(int chara, int story, int count) {
    store_.setIntegerForKey(key(keys::CharaStoryCount, chara, story), count);
}
void DataManager::addCharaStoryCountLog(int chara, int story, int delta) {
    setCharaStoryCountLog(chara, story, saturatingAdd(getCharaStoryCountLog(chara, story), delta));
}
int DataManager::getStoryCountLog(int story) {
    // This count starts at 1 and cannot read lower, whereas the count per character and story
    // above starts at 0.
    return std::max(store_.getIntegerForKey(key(keys::StoryCount, story), 1), 1);
}
void DataManager::setStoryCountLog(int story, int count) {
    store_.setIntegerForKey(key(keys::StoryCount, story), count);
}
int DataManager::getClearCount(int chara) {
    return std::max(store_.getIntegerForKey(key(keys::ClearCount, chara), 0), 0);
}
void DataManager::setClearCount(int chara, int count) {
    store_.setIntegerForKey(key(keys::ClearCount, chara), count);
}
void DataManager::addClearCount(int chara) { setClearCount(chara, saturatingAdd(getClearCount(chara), 1)); }

// --- jobs -----------------------------------------------------------------------------------

int DataManager::getTrainingLevelCount(int type) {
    const engine::ValueMap places = engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Training.plist");
    // The table is keyed by the job number as text, and each job holds a "levels" map. The local
    // places must stay alive while levels is used, as levels may refer into it.
    const engine::Value& levels = engine::valueAt(engine::valueAt(places, std::to_string(type)).asValueMap(), "levels");
    // At least 1, because callers use the result as the upper bound of a clamp from 1, and
    // std::clamp is undefined when the upper bound is below the lower.
    return std::max(static_cast<int>(levels.asValueMap().size()), 1);
}
int DataManager::getTrainingLevel(int type) {
    // The job's own table sets the limit: with 10 levels, a stored 12 reads as 10.
    return std::clamp(store_.getIntegerForKey(key(keys::TrainingLevel, type), 1), 1, getTrainingLevelCount(type));
}
void DataManager::setTrainingLevel(int type, int level) {
    store_.setIntegerForKey(key(keys::TrainingLevel, type), level);
}
// Experience is kept per job and level, so each level has its own counter and the counters of
// earlier levels remain readable. getTrainingRewardedLevel depends on that.
int DataManager::getTrainingExperience(int type, int level) {
    return std::max(store_.getIntegerForKey(key(keys::TrainingExperience, type, level), 0), 0);
}
void DataManager::setTrainingExperience(int type, int level, int exp) {
    store_.setIntegerForKey(key(keys::TrainingExperience, type, level), exp);
}
void DataManager::addTrainingExperience(int type, int level, int delta) {
    setTrainingExperience(type, level, saturatingAdd(getTrainingExperience(type, level), delta));
}
int DataManager::getTrainingRewardedLevel(int type) {
    const std::string stored = key(keys::TrainingRewardedLevel, type);
    // Once the key exists it alone decides. The derivation below serves only saves without it, and
    // its result is returned without being stored.
    if (store_.hasKey(stored)) return std::clamp(store_.getIntegerForKey(stored, 1), 1, getTrainingLevelCount(type));
    const engine::ValueMap places = engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Training.plist");
    const engine::Value& levels = engine::valueAt(engine::valueAt(places, std::to_string(type)).asValueMap(), "levels");
    int reached = getTrainingLevel(type);
    const int count = getTrainingLevelCount(type);
    // Stops before the last level, which has no next level to reach.
    for (int level = 1; level < count; ++level) {
        const engine::Value& record = engine::valueAt(levels.asValueMap(), std::to_string(level));
        int need = engine::valueAt(record.asValueMap(), "levelUpExp").asInt();
        // A need below 1 is skipped, since even an experience of 0 would count as filling it.
        // Otherwise a filled level proves the next one: if level 3 needs 100 and holds 120,
        // reached becomes at least 4, even when the stored level is lower.
        if (need >= 1 && getTrainingExperience(type, level) >= need) reached = std::max(reached, level + 1);
    }
    return reached;
}
void DataManager::setTrainingRewardedLevel(int type, int level) {
    // The comparison uses the getter, so the first write to an older save also takes in the
    // derived level. With 4 already rewarded, passing 2 stores 4 again.
    store_.setIntegerForKey(key(keys::TrainingRewardedLevel, type), std::max(level, getTrainingRewardedLevel(type)));
}
int DataManager::getCustomerTouchedTime(int type) {
    return pastTime(store_.getIntegerForKey(key(keys::CustomerTouchedTime, type), 0));
}
void DataManager::setNowCustomerTouchedTime(int type) {
    store_.setIntegerForKey(key(keys::CustomerTouchedTime, type), CommFunc::getNowTime());
}
int DataManager::getCustomerRemainingCount(int type) {
    // Reads as 0 to 5 whatever is stored; the setter below does not limit the count.
    return std::clamp(store_.getIntegerForKey(key(keys::CustomerRemainingCount, type), 0), 0, CustomerCapacity);
}
void DataManager::setCustomerRemainingCount(int type, int count) {
    store_.setIntegerForKey(key(keys::CustomerRemainingCount, type), count);
}
void DataManager::setMoneyBonusItemEffectTime(int seconds) {
    // Stores the moment the bonus ends, not its length: at time 1000, 1800 seconds store 2800. A
    // second call replaces the running window instead of extending it.
    store_.setIntegerForKey(keys::MoneyBonusItemEffectTime, saturatingAdd(CommFunc::getNowTime(), seconds));
}
int DataManager::getMoneyBonusItemEffectTime() {
    // A window never ends later than the longest bonus started now would.
    long long latest = static_cast<long long>(CommFunc::getNowTime()) + LongestMoneyBonusSeconds;
    long long end = store_.getIntegerForKey(keys::MoneyBonusItemEffectTime, 0);
    // At time 1000 the latest possible end is 4600, so a stored 9000 reads as 4600. The inner
    // minimum keeps that limit within int, which makes the cast lossless.
    return static_cast<int>(std::clamp<long long>(end, 0, std::min<long long>(latest, INT_MAX)));
}
// The bonus is already over in the second it ends. With nothing stored the end reads as 0, so no
// bonus is running.
bool DataManager::isMoneyBonusItemEffectTime() { return CommFunc::getNowTime() < getMoneyBonusItemEffectTime(); }

// --- daily bonus, videos, tutorial ----------------------------------------------------------

bool DataManager::isGrantDailyBonus() {
    // The local date is part of the key, so a new day finds no entry and reads false without any
    // reset.
    return store_.getBoolForKey(keys::DailyBonus + CommFunc::getNowTimeYMD(keys::DailyBonusDate).asString(), false);
}
void DataManager::setGrantDailyBonus(bool granted) {
    // Must build the key exactly as isGrantDailyBonus does. A change to the prefix or date format
    // would make today's grant unreadable, and the bonus would count as not yet granted.
    store_.setBoolForKey(keys::DailyBonus + CommFunc::getNowTimeYMD(keys::DailyBonusDate).asString(), granted);
}
int DataManager::getVideoAdFinishTime() { return pastTime(store_.getIntegerForKey(keys::VideoAdFinishTime, 0)); }
void DataManager::setVideoAdFinishTime(int time) {
    store_.setIntegerForKey(keys::VideoAdFinishTime, time);
}
bool DataManager::canShowVideoAdTimeLimit() {
    // The next video is allowed 300 seconds after the last one finished. After a finish at 1000, a
    // call at 1240 logs 60 and returns false, and a call at 1300 returns true. With no video
    // recorded the finish time is 0, so the wait has long passed.
    long long readyAt = static_cast<long long>(getVideoAdFinishTime()) + 300;
    long long now = CommFunc::getNowTime();
    if (now >= readyAt) return true;
    engine::log("剩余:%d秒", static_cast<int>(readyAt - now));
    return false;
}
namespace {
int tutorialSteps() {
    // The number of steps is the number of top-level entries in the table, so adding an entry
    // there raises the tutorial's limit.
    return static_cast<int>(engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Tutorial.plist").size());
}
}  // namespace
int DataManager::getTutorialNo() {
    // The inner maximum keeps the clamp's bounds in order when the table is empty or could not be
    // read.
    return std::clamp(store_.getIntegerForKey(keys::TutorialNo, 1), 1, std::max(tutorialSteps(), 1));
}
void DataManager::setTutorialNo(int no) {
    // Only the upper end is limited here; a number below 1 is stored and then read as 1.
    store_.setIntegerForKey(keys::TutorialNo, std::min(no, tutorialSteps()));
}
// With 10 steps, adding 1 at step 10 stores 10 again, so the number stays on the last step.
void DataManager::addTutorialNo(int delta) { setTutorialNo(saturatingAdd(getTutorialNo(), delta)); }

}  // namespace common
