/*
 * Builds chat cells of both kinds directly from post maps, without storing a thread, and checks
 * their layout on a bare scene. One test compares each balloon with the size of its label; the
 * other checks where the time and the read mark stand. The cells come from the two creators, are
 * put on the shared scene and are then inspected through their public fields and named children.
 * The read mark is not part of a post: a test sets it on the finished cell, before or after the
 * cell joins the scene.
 */
#include "Sprite/TalkCharacter.h"
#include "Sprite/TalkPlayer.h"
#include "engine/textures/SpriteFrameCache.h"
#include "tests/game/talk/TalkFixture.h"

using engine::Value;
using engine::ValueMap;

class TalkCellTest : public talktest::TalkTest {
protected:
    void SetUp() override {
        TalkTest::SetUp();
        stage = engine::Scene::create();
        run(stage);
    }
    // Gives just the three keys a balloon is built from. There is no "kidoku" entry, so any read
    // mark seen here comes from setReadMark.
    static ValueMap post(const char* who, const std::string& text, int time) {
        return {{"post_user", Value(who)}, {"contents", Value(text)}, {"post_timestamp", Value(time)}};
    }
    engine::RefPtr<engine::Scene> stage;
};

TEST_F(TalkCellTest, BalloonsFitTheTextWithMarginsAndWrapBeforeTheTimeLeavesTheScreen) {
    struct Case {
        std::string text;
        bool wraps;
    };
    // The last two texts contain no spaces, so wrapping has to break inside an unbroken run of
    // letters or characters.
    const Case cases[] = {{"嗯。", false},
                          {"好", false},
                          {std::string(60, 'w'), true},
                          {"今晚的月亮很圆。你看到了吗？我在屋顶等了很久很久很久。", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto his = TalkCharacterCreator::createUi(character(5), post("character", c.text, 100));
        auto mine = TalkPlayerCreator::createUi(character(5), post("player", c.text, 100));
        ASSERT_TRUE(his && mine);
        stage->addChild(his);
        stage->addChild(mine);
        struct Cell {
            engine::Label* label;
            engine::Scale9Sprite* balloon;
            float wrap;
        };
        // The two kinds are held to the same rules and differ here only in the width at which they
        // wrap.
        for (Cell cell : {Cell{his->labelContents.get(), his->imgBalloon9Sprite.get(), TalkCharacter::CharacterWrapWidth},
                          Cell{mine->labelContents.get(), mine->imgBalloon9Sprite.get(), TalkCharacter::WrapWidth}}) {
            engine::Label* label = cell.label;
            engine::Scale9Sprite* balloon = cell.balloon;
            engine::Size text = label->getContentSize();
            if (c.wraps) {
                // Once wrapped, a label takes the full wrap width, even if its longest line is
                // shorter.
                EXPECT_FLOAT_EQ(text.width, cell.wrap);
                EXPECT_GT(label->getStringNumLines(), 1);
            } else {
                EXPECT_LT(text.width, cell.wrap);
                EXPECT_EQ(label->getDimensions(), text);  // fixed at its natural size
                EXPECT_EQ(label->getStringNumLines(), 1);
            }
            // The padding is added to the label's size in both cases, so a one-line balloon
            // shrinks to its text while a wrapped one grows only in height.
            EXPECT_EQ(balloon->getPreferredSize(), engine::Size(text.width + TalkCharacter::BalloonPaddingX,
                                                                text.height + TalkCharacter::BalloonPaddingY));
            EXPECT_EQ(label->getColor(), engine::Color3B::black());
            // The text keeps a margin inside its balloon however the balloon grew (the tail's
            // side takes more).
            engine::Rect box = label->getBoundingBox();
            EXPECT_GE(box.minX(), 8);
            EXPECT_LE(box.maxX(), balloon->getContentSize().width - 8);
            EXPECT_GE(box.minY(), 8);
            EXPECT_LE(box.maxY(), balloon->getContentSize().height - 8);
        }
        EXPECT_FLOAT_EQ(his->labelContents->getSystemFontSize(), 23);
        EXPECT_FLOAT_EQ(mine->labelContents->getSystemFontSize(), 24);
    }
}

TEST_F(TalkCellTest, TimesSitAtTheBalloonsFootAndTheReadMarkAboveThePlayersTime) {
    // Noon plus 540 seconds is 12:09:00, and the posts at t + 5 still fall in the same minute, so
    // the label reads 12:09 in any time zone.
    int t = localNoon(0) + 9 * 60;  // 12:09
    auto his = TalkCharacterCreator::createUi(character(2), post("character", "早。", t + 5));
    auto answered = TalkPlayerCreator::createUi(character(2), post("player", "早", t));
    auto waiting = TalkPlayerCreator::createUi(character(2), post("player", "在吗", t + 5));
    ValueMap noTime{{"post_user", Value("player")}, {"contents", Value("无时间")}};
    auto timeless = TalkPlayerCreator::createUi(character(2), noTime);
    // The thread decides the marks: the character answered the first post only.
    answered->setReadMark(true);
    // Set on purpose on a cell without a time: the mark is placed relative to the time label, so
    // nothing may appear.
    timeless->setReadMark(true);
    for (auto* cell :
         std::initializer_list<engine::Node*>{his.get(), answered.get(), waiting.get(), timeless.get()})
        stage->addChild(cell);

    EXPECT_TRUE(his->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName("talk/icon_chara2.png")));
    auto* hisTime = dynamic_cast<engine::Label*>(his->getChildByName("labelTime"));
    ASSERT_TRUE(hisTime);
    EXPECT_EQ(hisTime->getString(), "12:09");
    EXPECT_EQ(hisTime->getFontKind(), engine::Label::FontKind::System);
    EXPECT_EQ(hisTime->getAnchorPoint(), engine::Vec2(0, 0));
    engine::Size icon = his->getContentSize();
    engine::Size balloon = his->imgBalloon9Sprite->getPreferredSize();
    // With its anchor at the bottom left, the label starts 25 to the right of icon and balloon.
    // For example, an 80 by 80 icon and a 120 by 60 balloon give x = 80 + 120 + 25 = 225 and y =
    // 40 - 60 = -20.
    EXPECT_EQ(hisTime->getPosition(),
              engine::Vec2(icon.width + balloon.width + 25, icon.height * 0.5f - balloon.height));

    auto* time = dynamic_cast<engine::Label*>(answered->getChildByName("labelTime"));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->getAnchorPoint(), engine::Vec2(1, 0));
    balloon = answered->imgBalloon9Sprite->getPreferredSize();
    // The player's side is mirrored: the anchor is at the right, x runs negative past icon and
    // balloon, and no 25 gap is added. The height starts from half the time label's own height,
    // not half the icon's.
    EXPECT_EQ(time->getPosition(), engine::Vec2(-answered->getContentSize().width - balloon.width,
                                                time->getContentSize().height * 0.5f - balloon.height));
    auto* read = dynamic_cast<engine::Label*>(answered->getChildByName("kidoku"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getString(), "已读");
    EXPECT_EQ(read->getPosition(), time->getPosition() + engine::Vec2(0, 25));

    EXPECT_TRUE(waiting->getChildByName("labelTime"));
    EXPECT_FALSE(waiting->getChildByName("kidoku"));
    // A mark given once the cell is on screen shows at once, and can be taken back.
    waiting->setReadMark(true);
    ASSERT_TRUE(waiting->getChildByName("kidoku"));
    // A mark added late must land at the same offset as one set before the cell was on the scene.
    EXPECT_EQ(waiting->getChildByName("kidoku")->getPosition(),
              waiting->getChildByName("labelTime")->getPosition() + engine::Vec2(0, 25));
    waiting->setReadMark(false);
    EXPECT_FALSE(waiting->getChildByName("kidoku"));
    EXPECT_FALSE(timeless->getChildByName("labelTime"));
    EXPECT_FALSE(timeless->getChildByName("kidoku"));  // no time, no place for the mark
}
