/*
 * Announces a job's step from one level record to the next and pays the coin for it. createLayer
 * copies both records and the job type; onEnter then does the texts, the layout and the reward in
 * one pass, and onClose only closes. createLayer does not set reachedLevel, so a caller that knows
 * the level has to set it on the returned dialog before onEnter runs. Otherwise it stays 0 and the
 * coin is granted without a check.
 */
#include "Dialog/TrainingLevelUpDialog.h"

#include "Common/ButtonCaption.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "engine/events/NotificationCenter.h"

namespace {
// Logs a missing key by name but still returns the null value, so a gap in the data leaves a trace
// in the log. The result is a reference and must not be used after the record is gone.
const engine::Value& levelKey(const engine::ValueMap& record, const char* key) {
    const engine::Value& v = engine::valueAt(record, key);
    if (v.isNull()) engine::log("gameInfos/Training.plist: a level record has no \"%s\"", key);
    return v;
}
}  // namespace

const view::MemberTable<TrainingLevelUpDialog>& TrainingLevelUpDialog::members() {
    static const view::MemberTable<TrainingLevelUpDialog> table = {
        view::member("labelText1", &TrainingLevelUpDialog::labelText1),
        view::member("labelMoney", &TrainingLevelUpDialog::labelMoney),
        view::member("labelCoinBonus", &TrainingLevelUpDialog::labelCoinBonus),
        view::member("imgCharacter", &TrainingLevelUpDialog::imgCharacter),
        view::member("btnClose", &TrainingLevelUpDialog::btnClose),
    };
    return table;
}

const view::ControlSelectorTable<TrainingLevelUpDialog>& TrainingLevelUpDialog::controlSelectors() {
    static const view::ControlSelectorTable<TrainingLevelUpDialog> table = {
        view::selector("onClose", &TrainingLevelUpDialog::onClose)};
    return table;
}

engine::RefPtr<TrainingLevelUpDialog> TrainingLevelUpDialogCreator::createLayer(
    const engine::ValueMap& next, const engine::ValueMap& current, int trainingType) {
    return view::makeLayer<TrainingLevelUpDialog, TrainingLevelUpDialogLoader>(
        "TrainingLevelUpDialog", [&](TrainingLevelUpDialog& d) {
            d.nextLevelInfo = next;
            d.currentLevelInfo = current;
            d.trainingType = trainingType;
        });
}

void TrainingLevelUpDialog::onEnter() {
    LayoutView::onEnter();
    common::Sounds::playSE("lvup");
    if (labelText1) {
        labelText1->setScale(0.6f);
        labelText1->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    }
    if (labelMoney) labelMoney->setScale(0.5f);
    if (labelCoinBonus) labelCoinBonus->setScale(0.5f);

    // With points of 10 and 15 the money line reads "10 → 15金钱".
    int pointBefore = levelKey(currentLevelInfo, "point").asInt();
    int pointAfter = levelKey(nextLevelInfo, "point").asInt();
    if (labelMoney)
        labelMoney->setString(std::to_string(pointBefore) + " → " + std::to_string(pointAfter) + "金钱");
    std::string change = levelKey(currentLevelInfo, "name").asString() + "晋升为" +
                         levelKey(nextLevelInfo, "name").asString() + "！";
    if (trainingType == 4) {
        // The detective office's pictures are shorter: one line, just above the money line.
        if (labelMoney) labelMoney->setPositionY(labelMoney->getPositionY() - 17);
        // The text is placed from the money line's already lowered position. If that line stood at
        // 100, it is now at 83 and the text goes to 113. The scale of 0.5 replaces the 0.6 set
        // above.
        if (labelText1) {
            labelText1->setString(change);
            if (labelMoney) labelText1->setPositionY(labelMoney->getPositionY() + 30);
            labelText1->setScale(0.5f);
        }
    } else if (labelText1) {
        // The trailing line break makes the text two lines high, with the second one empty.
        labelText1->setString(change + "\n");
    }

    // Granted once, as soon as the dialog is up, whether or not it is closed.
    if (!rewarded_) {
        // Guards against onEnter running again on the same dialog. grantsCoin_ is a member so that
        // the bonus label still shows the first decision in that case.
        rewarded_ = true;
        auto& data = common::DataManager::getInstance();
        // With a stored level of 3, reaching 3 again pays nothing, while reaching 4 pays and then
        // stores 4.
        grantsCoin_ = reachedLevel < 1 || data.getTrainingRewardedLevel(trainingType) < reachedLevel;
        if (grantsCoin_) {
            data.addPoint(CoinReward);
            // An unknown level (0) is not stored, so it cannot overwrite the level already
            // recorded for this job.
            if (reachedLevel >= 1) data.setTrainingRewardedLevel(trainingType, reachedLevel);
            engine::NotificationCenter::getInstance().postNotification("footer_set_point");
        }
    }
    if (labelCoinBonus) {
        labelCoinBonus->setString("升级奖励：" + std::to_string(CoinReward) + "枚硬币");
        labelCoinBonus->setVisible(grantsCoin_);
    }
    if (imgCharacter) imgCharacter->setSpriteFrame(levelKey(nextLevelInfo, "imgPath").asString());
    if (auto* caption = common::setButtonCaption(btnClose, "关闭"))
        caption->setAlignment(engine::TextHAlignment::Center);
}

// The reward is already settled by now, so closing changes no data. The button is disabled first
// to keep further taps from repeating the sound and the hide.
void TrainingLevelUpDialog::onClose(engine::Ref*, engine::ControlEvent) {
    common::Sounds::playSE("ok");
    if (btnClose) btnClose->setEnabled(false);
    hide();
}
