#pragma once

// Every key of the player's store. Stored saves hold these strings: never change one. Formats
// take their ids in the order their names give them (character, story; job type, level).
namespace common::keys {

// The facts common::DataManager keeps.
inline constexpr const char* Money = "app_money";
inline constexpr const char* Point = "app_point";
inline constexpr const char* Closeness = "chara_closeness_%d";
inline constexpr const char* StoryNo = "character_story_no_%d";
inline constexpr const char* CharaStoryCount = "chara_%d_story_count_%d";
inline constexpr const char* StoryCount = "story_count_%d";
inline constexpr const char* ClearCount = "clear_count_%d";
inline constexpr const char* ReadedStoryKey = "story_key_readed_%s";
inline constexpr const char* StoryPlaying = "story_playing_chara_%d_story_%d";
inline constexpr const char* LastViewEndingCharacterId = "last_view_ending_character_id";
inline constexpr const char* TrainingLevel = "training_level_%d";
inline constexpr const char* TrainingExperience = "training_exp_type_%d_level_%d";
inline constexpr const char* TrainingRewardedLevel = "training_rewarded_level_%d";
inline constexpr const char* CustomerTouchedTime = "customer_touched_time_%d";
inline constexpr const char* CustomerRemainingCount = "customer_remaining_count_%d";
inline constexpr const char* MoneyBonusItemEffectTime = "money_bonus_item_effect_time";
inline constexpr const char* ItemCount = "item_count_%s";
inline constexpr const char* ItemBuyTime = "item_buy_time_%s";
inline constexpr const char* VideoAdFinishTime = "video_ad_finish_time";
inline constexpr const char* DisplayedReviewDialog = "displayed_review_dialog";
inline constexpr const char* TutorialNo = "tutorial_no";
inline constexpr const char* DailyBonus = "daily_bonus_";  // followed by the local date:
inline constexpr const char* DailyBonusDate = "%d-%d-%d";  // year, month, day
inline constexpr const char* PlayingBgm = "playing_bgm";
inline constexpr const char* BgmEnable = "bgm_enable";
inline constexpr const char* SeEnable = "se_enable";
inline constexpr const char* TextSpeed = "text_speed";
inline constexpr const char* AutoSpeed = "auto_speed";
inline constexpr const char* BgmVolume = "bgm_volume";
inline constexpr const char* SeVolume = "se_volume";

// The flags and counters their owners keep beside them (common::TutorialProgress for the first,
// common::StoredFlags for the others).
inline constexpr const char* TutorialEnd = "TUTORIAL_END";
inline constexpr const char* PelloraLoaded = "pelloraLoaded";
inline constexpr const char* ReviewGrant = "review_grant";
inline constexpr const char* HelpCharaDetailFirstView = "HELP_CHARA_DETAIL_FIRST_VIEW";
inline constexpr const char* ItemListFirstView = "ITEM_LIST_FIRST_VIEW";
inline constexpr const char* TrainingAttractCount = "training_attract_count";
inline constexpr const char* ImobileSpot = "imobile_spot_";  // followed by the spot id

}  // namespace common::keys
