#pragma once

#include <functional>
#include <string>

#include "Common/StoryPlace.h"
#include "Common/StoreKeys.h"
#include "engine/base/Value.h"

namespace engine {
class KeyValueStore;
}

namespace common {

// The one access point to the player's persistent facts. Nothing is cached: every getter reads
// the store and every setter writes through at once, so the game may be killed at any moment.
class DataManager {
public:
    static DataManager& getInstance();

    // The key under which the coin balance is kept.
    static constexpr const char* PointKey = keys::Point;

    // Getters hold what they read to the range the game itself writes, so a damaged or edited
    // save can neither overflow a later step nor show nonsense. These are the bounds the game's
    // rules share.
    static constexpr int Characters = 5;
    static constexpr int MaxCloseness = 100;
    static constexpr int Dates = 5;            // a member's story numbers run 1..Dates+1 (all seen)
    static constexpr int MaxItemCount = 99;    // pieces of one item a player can hold
    static constexpr int CustomerCapacity = 5; // customers a place holds
    static constexpr int LongestMoneyBonusSeconds = 60 * 60;  // the longest bonus item
    // Reading and sound settings: text speeds 0 slow, 1 normal, 2 fast, 3 at once; auto speeds
    // 0 (longest pauses) to 4 (shortest); volumes in percent.
    static constexpr int TextSpeeds = 4, NormalTextSpeed = 1;
    static constexpr int AutoSpeeds = 5, NormalAutoSpeed = 2;
    static constexpr int FullVolume = 100;

    // --- settings and flags ---------------------------------------------------------------
    bool isBgmEnable();
    void setBgmEnable(bool enable);
    bool isSeEnable();
    void setSeEnable(bool enable);
    int getTextSpeed();
    void setTextSpeed(int speed);
    int getAutoSpeed();
    void setAutoSpeed(int speed);
    int getBgmVolume();
    void setBgmVolume(int percent);
    int getSeVolume();
    void setSeVolume(int percent);
    engine::Value getPlayingBgmPath();
    void setPlayingBgmPath(const char* path);
    bool displayedReviewDialog();
    void setDisplayedReviewDialog(bool displayed);
    int getLastViewEndingCharacterId();
    void setLastViewEndingCharacterId(int chara);
    bool isStoryPlaying(int chara, int story);
    void setStoryPlaying(int chara, int story, bool playing);
    bool isReadedStoryKey(const std::string& key);
    void setReadedStoryKey(const std::string& key, bool readed);

    // --- closeness (0..100) ---------------------------------------------------------------
    int getCloseness(int chara);
    void setCloseness(int chara, int value);
    void addCloseness(int chara, int delta);

    // --- money and coins ------------------------------------------------------------------
    int getMoney();
    void setMoney(int money);
    void addMoney(int delta);
    void minusMoney(int amount);
    int getPoint();
    void setPoint(int point);
    void addPoint(int delta);
    void minusPoint(int amount);

    // --- items ----------------------------------------------------------------------------
    int getItemCount(const std::string& key);
    void setItemCount(const std::string& key, int count);
    void addItemCount(const std::string& key, int delta);
    void minusItemCount(const std::string& key, int amount);
    int getItemBuyTime(const std::string& key);
    void setItemBuyTime(const std::string& key);

    // --- stories --------------------------------------------------------------------------
    int getStoryNo(int chara);
    void setStoryNo(int chara, int no);
    void addStoryNo(int chara);
    int getCharaStoryCountLog(int chara, int story);
    void setCharaStoryCountLog(int chara, int story, int count);
    void addCharaStoryCountLog(int chara, int story, int delta);
    int getStoryCountLog(int story);
    void setStoryCountLog(int story, int count);
    int getClearCount(int chara);
    void setClearCount(int chara, int count);
    void addClearCount(int chara);

    // --- the place of a date that is under way (Classes/Common/DataManagerStoryPlace.cpp) ---
    StoryPlace getStoryPlace(int chara, int story);
    // Stores every part of the place in one commit.
    void setStoryPlace(int chara, int story, const StoryPlace& place);
    void clearStoryPlace(int chara, int story);
    // Runs `writes` as one commit: a game killed meanwhile keeps all of them or none (an
    // answer's closeness and the place after it count together).
    void commitTogether(const std::function<void()>& writes);

    // --- jobs -----------------------------------------------------------------------------
    int getTrainingLevel(int type);
    void setTrainingLevel(int type, int level);
    int getTrainingExperience(int type, int level);
    void setTrainingExperience(int type, int level, int exp);
    void addTrainingExperience(int type, int level, int delta);
    // The highest level of the job whose level-up coin has been granted ("training_rewarded_level_%d";
    // 1: none). A save from before the key knows it from its progress: the level held and every
    // level whose experience was once filled, as filling it raises the level at that very tap.
    int getTrainingRewardedLevel(int type);
    // Never lowers the stored level: a level's reward is granted once, ever.
    void setTrainingRewardedLevel(int type, int level);
    int getCustomerTouchedTime(int type);
    void setNowCustomerTouchedTime(int type);
    int getCustomerRemainingCount(int type);
    void setCustomerRemainingCount(int type, int count);
    void setMoneyBonusItemEffectTime(int seconds);
    int getMoneyBonusItemEffectTime();
    bool isMoneyBonusItemEffectTime();

    // --- daily bonus, videos, tutorial ----------------------------------------------------
    bool isGrantDailyBonus();
    void setGrantDailyBonus(bool granted);
    int getVideoAdFinishTime();
    void setVideoAdFinishTime(int time);
    bool canShowVideoAdTimeLimit();
    int getTutorialNo();
    void setTutorialNo(int no);
    void addTutorialNo(int delta);

    // --- chat threads (one property-list file per character) -------------------------------
    std::string getTalkLogPath(int charaId);
    engine::ValueMap getTalkLogMap(int charaId);
    bool writeTalkData(int charaId, const engine::ValueMap& map);
    bool addTalkLog(int charaId, const engine::Value& postUser, const engine::Value& contents,
                    const engine::Value& postTimestamp, bool kidoku);
    // addTalkLog that also tells where the post went: its key once written (after the thread was
    // cut back to its newest 50), 0 when the write failed; `written` receives the thread as
    // written. A post's time is never earlier than the newest post's before it.
    int appendTalkLog(int charaId, const engine::Value& postUser, const engine::Value& contents,
                      const engine::Value& postTimestamp, bool kidoku, engine::ValueMap* written = nullptr);
    bool isKidoku(int charaId, int timestamp);
    int getNotReadCount(int charaId);
    int getAllNotReadCount();

    // Adds two counters without passing the 32-bit range (money and coins saturate).
    static int saturatingAdd(int a, int b);
    // The number of levels of a job in its table (at least 1).
    static int getTrainingLevelCount(int type);

private:
    DataManager();
    engine::KeyValueStore& store_;
};

}  // namespace common
