/*
 * Checks what tapping a training customer earns: money at the level's rate, experience, and at the
 * limit a new level with its dialog and coin. The usual path writes level and experience to the
 * save, opens the place so that the screen takes them up, taps a customer, then compares save,
 * labels, sounds and host calls. One tap gives 2 experience; level 1 needs 10 and level 2 needs
 * 30. The last checks turn to the dialog's layout, the look of single places and a place without a
 * record.
 */
#include "Dialog/TrainingLevelUpDialog.h"
#include "Layer/FooterMenuLayer.h"
#include "engine/nodes/Label.h"
#include "engine/store/KeyValueStore.h"
#include "tests/game/training/TrainingFixture.h"

using namespace engine;
using trainingtest::PostCounter;
using trainingtest::TrainingTest;

namespace {
// The text of the money popup a tapped customer shows.
std::string popupText(TrainingCustomer* c) {
    // Looks two levels down, for a label inside a sprite that hangs on the customer. The first
    // match wins; a customer without a popup gives an empty string.
    for (auto& child : c->getChildren())
        if (dynamic_cast<Sprite*>(child.get()))
            for (auto& grandChild : child->getChildren())
                if (auto* label = dynamic_cast<Label*>(grandChild.get())) return label->getString();
    return "";
}
}  // namespace

class TrainingEarningsTest : public TrainingTest {};

TEST_F(TrainingEarningsTest, ATapEarnsTheLevelsPointDoubledByTheMoneyBonus) {
    struct Case {
        const char* what;
        int bonusSeconds;  // 0: none
        int money;
        const char* popup;
    };
    // Level 2 pays 130 and the bonus makes it 2 x 130 = 260, while the popup shows rate and
    // factor, not the product. Experience is not doubled: both cases expect 2.
    for (const Case& c : {Case{"plain", 0, 130, "130"}, Case{"money bonus", 300, 260, "130 x2"}}) {
        SCOPED_TRACE(c.what);
        data().setMoney(0);
        data().setTrainingLevel(1, 2);
        // The first case leaves 2 in this counter; without the reset the second would end at 4 /
        // 30.
        data().setTrainingExperience(1, 2, 0);
        data().setMoneyBonusItemEffectTime(c.bonusSeconds);
        open(1);
        TrainingCustomer* customer = customers().back();  // drawn on top: it takes the tap
        tap(customer);
        EXPECT_EQ(data().getMoney(), c.money);
        EXPECT_EQ(data().getTrainingExperience(1, 2), 2);
        EXPECT_EQ(customer->getTag(), TrainingScene::TagLeaving);
        EXPECT_EQ(popupText(customer), c.popup);
        EXPECT_EQ(screen()->labelExperiencePoint->getString(), "2 / 30");
        EXPECT_EQ(screen()->footerMenu->labelMoney->getString(), std::to_string(c.money));
        EXPECT_EQ(effectsPlayed("bite_money"), 1);
        audio->clear();
        open(2);
    }
}

TEST_F(TrainingEarningsTest, OnlyTheTouchDownPays) {
    open(1);
    TrainingCustomer* customer = customers().back();  // drawn on top: it takes the tap
    Vec2 at = centreOf(customer);
    // The press alone must pay. If the lift paid too, money would end at 200 and experience at 4.
    press(at);
    EXPECT_EQ(data().getMoney(), 100);
    lift(at);  // touch-up-inside reaches the same handler and must do nothing more
    EXPECT_EQ(data().getMoney(), 100);
    EXPECT_EQ(data().getTrainingExperience(1, 1), 2);
    // A leaving customer's button takes no second tap.
    EXPECT_FALSE(customer->touchButton->isEnabled());
}

TEST_F(TrainingEarningsTest, TheTapThatReachesTheExperienceRaisesTheLevel) {
    // With 2 per tap and 10 needed, 8 is the lowest start from which one tap raises the level.
    data().setTrainingExperience(1, 1, 8);
    open(1);
    PostCounter coins("footer_set_point");
    TrainingCustomer* customer = customers().back();  // drawn on top: it takes the tap
    tap(customer);
    EXPECT_EQ(data().getTrainingLevel(1), 2);
    // Paid at the old level's rate, while the popup already shows the new level's amount.
    EXPECT_EQ(data().getMoney(), 100);
    EXPECT_EQ(popupText(customer), "130");
    EXPECT_EQ(screen()->labelClassName->getString(), "新人店员");
    EXPECT_EQ(screen()->labelExperiencePoint->getString(), "0 / 30");
    EXPECT_EQ(data().getTrainingExperience(1, 1), 10);  // the old level keeps its counter
    auto* dialog = dynamic_cast<TrainingLevelUpDialog*>(findType("TrainingLevelUpDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->labelMoney->getString(), "100 → 130金钱");
    EXPECT_EQ(dialog->labelText1->getString(), "见习店员晋升为新人店员！\n");
    EXPECT_EQ(dialog->labelCoinBonus->getString(), "升级奖励：1枚硬币");
    EXPECT_EQ(data().getPoint(), 1);
    EXPECT_EQ(coins.count, 1);
    EXPECT_EQ(effectsPlayed("lvup"), 1);
    bool reported = false;
    // Other host calls are recorded as well, so the list is searched for the one naming place 1
    // and the new level 2.
    for (auto& call : host.host->calls)
        if (call.name == "trackEvent" && call.text() == "trackEvent 育成レベル 育成場所_1 レベル_2")
            reported = true;
    EXPECT_TRUE(reported);

    // The dialog takes every tap meant for the customers behind it; they keep walking.
    TrainingCustomer* behind = customers(TrainingScene::TagWalking).front();
    // Asking for walking customers leaves out the paid one, whose disabled button would refuse the
    // tap with or without a dialog in front.
    Vec2 before = behind->getPosition();
    tap(behind);
    EXPECT_EQ(data().getMoney(), 100);
    frames(30);
    EXPECT_NE(behind->getPosition(), before);

    frames(30);
    tap(dialog->btnClose);
    EXPECT_FALSE(findType("TrainingLevelUpDialog"));
    EXPECT_EQ(data().getPoint(), 1);  // one coin per level-up, closed or not
}

// A level's coin is paid once, ever. A save from before the record of paid levels (the prologue
// once set job 1 back to level 1 over its filled experience) knows from that experience.
TEST_F(TrainingEarningsTest, ALevelReachedAgainPaysNoSecondCoin) {
    struct Case {
        const char* what;
        bool recorded;  // the save has the record of paid levels
        int coinsAfter;
    };
    for (const Case& c : {Case{"an earlier save", false, 0}, Case{"a recorded one", true, 0}}) {
        SCOPED_TRACE(c.what);
        data().setPoint(0);
        data().setTrainingLevel(1, 1);
        // The counter is already full, so this tap goes past the 10 needed, and the level must
        // still rise.
        data().setTrainingExperience(1, 1, 10);  // level 2 was reached once already
        // The key is deleted rather than set to 0, because an earlier save has no such key at all.
        if (c.recorded)
            data().setTrainingRewardedLevel(1, 2);
        else
            KeyValueStore::getInstance().deleteValueForKey("training_rewarded_level_1");
        open(1);
        tap(customers().back());
        EXPECT_EQ(data().getTrainingLevel(1), 2);
        auto* dialog = dynamic_cast<TrainingLevelUpDialog*>(findType("TrainingLevelUpDialog"));
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->labelCoinBonus->isVisible());
        EXPECT_EQ(data().getPoint(), c.coinsAfter);
        open(2);
    }
    // The next level is new: its coin is paid, and recorded.
    data().setTrainingExperience(1, 2, 28);
    // 28 + 2 = 30 meets level 2's need exactly, so this tap reaches level 3, which was never paid.
    open(1);
    tap(customers().back());
    EXPECT_EQ(data().getTrainingLevel(1), 3);
    EXPECT_EQ(data().getPoint(), 1);
    EXPECT_EQ(data().getTrainingRewardedLevel(1), 3);
    // Read straight from the store too, which shows that the record was written and not just
    // worked out by the getter.
    EXPECT_EQ(KeyValueStore::getInstance().getIntegerForKey("training_rewarded_level_1", 0), 3);
}

TEST_F(TrainingEarningsTest, OneTapShortOfTheExperienceKeepsTheLevel) {
    // 7 + 2 = 9, one point below the need, which puts the gauge at 90 percent.
    data().setTrainingExperience(1, 1, 7);
    open(1);
    tapCustomer();
    EXPECT_EQ(data().getTrainingLevel(1), 1);
    EXPECT_EQ(screen()->labelExperiencePoint->getString(), "9 / 10");
    EXPECT_FLOAT_EQ(screen()->experienceGauge->getPercentage(), 90);
    EXPECT_FALSE(findType("TrainingLevelUpDialog"));
}

TEST_F(TrainingEarningsTest, TheTopLevelReadsMaxWithAFullBarAndNeverRises) {
    // Level 8 is the last, so there is no need left to count towards, yet a tap still pays its
    // 470.
    data().setTrainingLevel(1, 8);
    open(1);
    EXPECT_EQ(screen()->labelExperiencePoint->getString(), "-MAX-");
    EXPECT_FLOAT_EQ(screen()->experienceGauge->getPercentage(), 100);
    tapCustomer();
    EXPECT_EQ(data().getTrainingLevel(1), 8);
    EXPECT_EQ(data().getMoney(), 470);
    EXPECT_EQ(screen()->labelExperiencePoint->getString(), "-MAX-");
    EXPECT_FALSE(findType("TrainingLevelUpDialog"));
}

TEST_F(TrainingEarningsTest, AnEditedSavesLevelAndMoneyAreReadAsTheTopLevelAndNothing) {
    auto& store = engine::KeyValueStore::getInstance();
    // Written past the setters, so the reading side has to limit both values. 2147483647 is the
    // largest 32-bit int: one step up from the raw level would overflow.
    store.setIntegerForKey("training_level_1", 2147483647);
    store.setIntegerForKey("app_money", -100);
    open(1);
    EXPECT_EQ(screen()->labelExperiencePoint->getString(), "-MAX-");
    EXPECT_EQ(screen()->footerMenu->labelMoney->getString(), "0");
    tapCustomer();
    EXPECT_EQ(data().getTrainingLevel(1), 8);
    EXPECT_EQ(data().getMoney(), 470);  // earned from nothing, not from -100
    EXPECT_FALSE(findType("TrainingLevelUpDialog"));
}

TEST_F(TrainingEarningsTest, TheDetectiveOfficeShowsItsClassChangeOnOneLineAboveTheMoney) {
    ValueMap current, next;
    current["name"] = Value("实习侦探");
    current["point"] = Value(900);
    next["name"] = Value("助理侦探");
    next["point"] = Value(1100);
    next["imgPath"] = Value("training/training4_lv2.png");
    struct Case {
        int place;
        const char* text;
        float scale;
    };
    for (const Case& c :
         {Case{4, "实习侦探晋升为助理侦探！", 0.5f}, Case{2, "实习侦探晋升为助理侦探！\n", 0.6f}}) {
        SCOPED_TRACE(c.place);
        open(c.place);
        // The next level's record goes first; swapped, the money would read 1100 → 900.
        auto fromLayout = TrainingLevelUpDialogCreator::createLayer(next, current, c.place);
        // Must be read before showPriority, which lowers the label by 17 at place 4; read
        // afterwards, the shift would not show.
        float moneyY = fromLayout->labelMoney->getPositionY();
        fromLayout->showPriority();
        EXPECT_EQ(fromLayout->labelText1->getString(), c.text);
        EXPECT_FLOAT_EQ(fromLayout->labelText1->getScale(), c.scale);
        if (c.place == 4) {
            EXPECT_FLOAT_EQ(fromLayout->labelMoney->getPositionY(), moneyY - 17);
            EXPECT_FLOAT_EQ(fromLayout->labelText1->getPositionY(), moneyY - 17 + 30);
        } else {
            EXPECT_FLOAT_EQ(fromLayout->labelMoney->getPositionY(), moneyY);
        }
        EXPECT_EQ(fromLayout->labelMoney->getString(), "900 → 1100金钱");
        fromLayout->hide();
    }
    // One coin for each of the two dialogs, which belong to different places.
    EXPECT_EQ(data().getPoint(), 2);
}

TEST_F(TrainingEarningsTest, EachPlaceShowsItsOwnRecordAndDecoration) {
    struct Case {
        int place;
        const char* name;
        const char* className;
        bool decoration;
    };
    // Place 2 has to come last, since the check after the loop reads the decoration of the place
    // still open. It expects 1136 - 696 = 440 below the top: y 696 in a window 1136 high, 896 in
    // one 1336 high.
    for (const Case& c : {Case{1, "便利店", "见习店员", false}, Case{2, "家庭餐厅", "", true}}) {
        SCOPED_TRACE(c.place);
        open(c.place);
        EXPECT_EQ(screen()->labelHeader->getString(), c.name);
        // An empty name here means the label goes unchecked, not that it must be empty.
        if (*c.className) {
            EXPECT_EQ(screen()->labelClassName->getString(), c.className);
        }
        EXPECT_EQ(screen()->labelText1->getString(), "经验值");
        EXPECT_EQ(screen()->options->getChildrenCount(), c.decoration ? 1u : 0u);
        EXPECT_EQ(audio->musicPath(),
                  common::Sounds::getBgmPath(c.place == 1 ? "job_conveni" : "job_famires"));
        EXPECT_EQ(Director::getInstance().getRunningScene()->getSceneName(), "TrainingScene");
    }
    // Place 2's decoration keeps its distance from the top of the screen (stored y 696).
    EXPECT_FLOAT_EQ(screen()->options->getChildren().front()->getPositionY(),
                    Director::getInstance().getWinSize().height - (1136 - 696));
}

TEST_F(TrainingEarningsTest, APlaceTheTableLacksLeavesAnEmptyScreenThatCanBeLeft) {
    open(9);
    ASSERT_TRUE(screen());
    EXPECT_EQ(screen()->getRawCustomerCount(), 0);
    // The footer must exist even without a record, because its left button is the way back to the
    // menu.
    ASSERT_TRUE(screen()->footerMenu);
    screen()->customerTouchedEvent();  // nothing to pay from, nothing breaks
    EXPECT_EQ(data().getMoney(), 0);
    tap(screen()->footerMenu->buttonLeft);
    // One frame lets the change of scene take effect before the running scene is asked for.
    frames(1);
    EXPECT_EQ(Director::getInstance().getRunningScene()->getSceneName(), "MenuScene");
}
