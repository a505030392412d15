/*
 * Checks how a label turns text and a bitmap font into letter sprites: where they stand, how lines
 * wrap and align, and what survives a change. Most tests build a label from the small test font,
 * whose few round metrics let each expected number be worked out by hand. Positions are letter
 * centres with y pointing up from the label's bottom edge. The later tests turn on identity: a new
 * text brings new sprites, while a change of layout keeps the old ones with their state and
 * actions.
 */
#include "engine/nodes/Label.h"

#include <gtest/gtest.h>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "tests/engine/textures/TexturesFixture.h"

namespace {

using namespace engine;

// tests/data/fonts/test.fnt: line height 20; A and B advance 12 with pictures 10 x 14 at (1, 2)
// below the line top, C advances 10 (picture 8 x 14 at (0, 2)), a space 6, the CJK glyphs 20;
// A followed by B kerns by -2.
class LabelTest : public texturetest::TexturesTest {};

TEST_F(LabelTest, MeasuresAndPlacesLettersAsTheFontSays) {
    auto label = Label::createWithBitmapFont("fonts/test.fnt", "ABC");
    EXPECT_EQ(label->getFontKind(), Label::FontKind::Bitmap);
    EXPECT_EQ(label->getContentSize(), Size(32, 20)) << "12 - 2 + 12 + 10";
    EXPECT_EQ(label->getStringLength(), 3);
    EXPECT_EQ(label->getStringNumLines(), 1);
    struct Expect {
        Vec2 centre;
        Rect source;
    };
    // A's centre is x = 1 + 10 / 2 = 6 and y = 20 - (2 + 14 / 2) = 11. B starts at 12 - 2 = 10, so
    // its centre is 16; C starts at 22 and has no left offset, so 22 + 8 / 2 = 26.
    const Expect letters[] = {
        {{6, 11}, {0, 0, 10, 14}},
        {{16, 11}, {10, 0, 10, 14}},  // pulled 2 to the left by the kerning
        {{26, 11}, {20, 0, 8, 14}},
    };
    for (int k = 0; k < 3; ++k) {
        Sprite* s = label->getLetter(k);
        ASSERT_NE(s, nullptr) << k;
        EXPECT_EQ(s->getParent(), label.get());
        EXPECT_EQ(s->getPosition(), letters[k].centre) << k;
        EXPECT_EQ(s->getTextureRect(), letters[k].source) << k;
        EXPECT_EQ(s->getTexture()->getPath(), data("fonts/test_0.png"));
    }
}

TEST_F(LabelTest, LineBreaksSpacesAndUnknownCharactersHaveNoLetter) {
    auto label = Label::createWithBitmapFont("fonts/test.fnt", "A B\n中Z");
    // Counts characters, not bytes: the space, the line break and the unknown Z each take an
    // index, though none of them has a sprite.
    EXPECT_EQ(label->getStringLength(), 6);
    EXPECT_EQ(label->getStringNumLines(), 2);
    // The first line is widest with 12 + 6 + 12 = 30, as the space keeps A and B from kerning. The
    // second is 20, since Z adds no width, and two lines make 40.
    EXPECT_EQ(label->getContentSize(), Size(30, 40));
    const bool hasLetter[] = {true, false, true, false, true, false};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(label->getLetter(k) != nullptr, hasLetter[k]) << k;
    EXPECT_EQ(label->getLetter(-1), nullptr);
    EXPECT_EQ(label->getLetter(6), nullptr);
    // U+005A is the Z that the font lacks, reported once.
    EXPECT_EQ(countLogs("U+005A"), 1u);
    // The second line starts at the left edge, one line height lower.
    EXPECT_EQ(label->getLetter(4)->getPosition(), Vec2(10, 10))
        << "picture 18 x 18 at (1, 1) below the top of line 2";
}

TEST_F(LabelTest, ChineseWrapsBetweenAnyTwoCharacters) {
    // Each glyph is 20 wide, so two fit in 50 and a third would need 60: three lines of width 40.
    auto label = Label::createWithBitmapFont("fonts/test.fnt", "中文中文中文", TextHAlignment::Left, 50);
    EXPECT_EQ(label->getStringNumLines(), 3);
    EXPECT_EQ(label->getContentSize(), Size(40, 60));
    // Letter 2 opens the second line, so it shares its x with letter 0.
    EXPECT_EQ(label->getLetter(2)->getPositionX(), label->getLetter(0)->getPositionX());

    // Latin text keeps its words unless breaking anywhere is allowed.
    label->setString("ABAB ABAB");
    label->setMaxLineWidth(50);
    // Each word is 12 + 10 + 12 + 10 = 44 wide, so the two cannot share a line of 50 and the break
    // falls at the space.
    EXPECT_EQ(label->getStringNumLines(), 2);
    label->setLineBreakWithoutSpace(true);
    // This word has no space to break at; a fifth letter would make 44 + 12 = 56, so it splits
    // into four and four.
    label->setString("ABABABAB");
    EXPECT_EQ(label->getStringNumLines(), 2) << "ABAB = 44 fits in 50, the fifth letter does not";
}

TEST_F(LabelTest, AlignsInsideItsDimensions) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        Vec2 centre;
    };
    // "A" is 12 wide and 20 high; its picture sits at (1, 2) below the line top, 10 x 14.
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, {6, 51}},
        {TextHAlignment::Center, TextVAlignment::Center, {50, 31}},
        {TextHAlignment::Right, TextVAlignment::Bottom, {94, 11}},
    };
    // Top left gives y = 60 - 9 = 51. Centred, the text box starts at ((100 - 12) / 2, (60 - 20) /
    // 2) = (44, 20), which puts the letter at (50, 31). Bottom right starts at (88, 0), hence (94,
    // 11).
    for (const Case& c : cases) {
        auto label = Label::createWithBitmapFont("fonts/test.fnt", "A");
        label->setDimensions(100, 60);
        label->setAlignment(c.h, c.v);
        EXPECT_EQ(label->getContentSize(), Size(100, 60));
        EXPECT_EQ(label->getLetter(0)->getPosition(), c.centre) << int(c.h) << "/" << int(c.v);
    }
}

TEST_F(LabelTest, FontSizeScalesLettersAndMeasures) {
    auto label = Label::createWithBitmapFont("fonts/test.fnt", "AB");
    // Twice the font's own size, so the width of 22, the line height of 20 and the letter centre
    // (6, 11) all double.
    label->setBitmapFontSize(40);
    EXPECT_EQ(label->getContentSize(), Size(44, 40));
    EXPECT_EQ(label->getLineHeight(), 40);
    EXPECT_EQ(label->getLetter(0)->getScale(), 2);
    EXPECT_EQ(label->getLetter(0)->getPosition(), Vec2(12, 22));
    // Node scale leaves the measured size alone, as for any node.
    label->setBitmapFontSize(0);
    // Size 0 has brought back the font's own size, so the content is 22 x 20 again; the node scale
    // shows only in the bounding box.
    label->setScale(0.5f);
    EXPECT_EQ(label->getContentSize(), Size(22, 20));
    EXPECT_EQ(label->getBoundingBox().size, Size(11, 10));
}

TEST_F(LabelTest, ReplacingTheTextKillsRevealsPendingOnOldLetters) {
    Scene* scene = runScene();
    auto label = Label::createWithBitmapFont("fonts/test.fnt", "ABC");
    scene->addChild(label);
    std::vector<int> revealed;
    // As the story types: every letter hidden, shown k x 0.05 s after the start.
    auto type = [&](Label* l) {
        for (int k = 0; k < l->getStringLength(); ++k) {
            Sprite* s = l->getLetter(k);
            // Spaces and line breaks count towards the length but have no sprite to animate.
            if (!s) continue;
            s->setVisible(false);
            // k is captured by value because the callback runs long after the loop has ended.
            s->runAction(Sequence::create({DelayTime::create(0.05f * float(k)), Show::create(),
                                           CallFunc::create([&revealed, k] { revealed.push_back(k); })}));
        }
    };
    type(label);
    // The delays are 0, 0.05 and 0.1 s, so letter 2 is still waiting when the text changes.
    frames(4);  // 0.067 s: letters 0 and 1
    EXPECT_EQ(revealed, (std::vector<int>{0, 1}));
    EXPECT_TRUE(label->getLetter(1)->isVisible());
    EXPECT_FALSE(label->getLetter(2)->isVisible());

    // The reference keeps the sprite alive after the label drops it, so its parent and actions can
    // still be checked.
    RefPtr<Sprite> old = label->getLetter(2);
    label->setString("a");
    label->setString("BA");
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(old->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(label->getChildrenCount(), 2u);
    // Far more than the 0.1 s letter 2 was waiting for, so a surviving action would have added a
    // 2.
    frames(30);
    EXPECT_EQ(revealed, (std::vector<int>{0, 1})) << "the old line's reveals died with its letters";
    EXPECT_TRUE(label->getLetter(0)->isVisible()) << "new letters start visible";
}

TEST_F(LabelTest, TheSameTextRebuildsOnlyWhenItsLettersWereRemoved) {
    auto label = Label::createWithBitmapFont("fonts/test.fnt", "AB");
    // Kept to tell by address whether the same text made new sprites; only compared before the
    // letters are removed.
    Sprite* a = label->getLetter(0);
    label->setString("AB");
    EXPECT_EQ(label->getLetter(0), a);
    label->removeAllChildren(true);
    EXPECT_EQ(label->getLetter(0), nullptr) << "a removed letter is not handed out";
    // The text is unchanged, yet the letters are gone, so this call has to build them again.
    label->setString("AB");
    ASSERT_NE(label->getLetter(0), nullptr);
    EXPECT_EQ(label->getLetter(0)->getParent(), label.get());
}

TEST_F(LabelTest, NewTextReplacesTheLettersAndKeepsOtherChildren) {
    auto label = Label::createWithBitmapFont("fonts/test.fnt", "ABAB");
    auto badge = Node::create();
    label->addChild(badge);
    label->setString("BA");
    EXPECT_EQ(badge->getParent(), label.get());
    // Two new letters and the badge; the four old letters are gone.
    EXPECT_EQ(label->getChildrenCount(), 3u);
    ASSERT_NE(label->getLetter(1), nullptr);
    EXPECT_EQ(label->getLetter(1)->getParent(), label.get());
}

TEST_F(LabelTest, LayoutChangesMoveTheSameLetters) {
    auto label = Label::createWithBitmapFont("fonts/test.fnt", "AB");
    Sprite* a = label->getLetter(0);
    a->setVisible(false);
    a->runAction(DelayTime::create(5));
    // Height 0 leaves the height to the text, so the letter's y stays at 11.
    label->setDimensions(100, 0);
    label->setAlignment(TextHAlignment::Right);
    EXPECT_EQ(label->getLetter(0), a);
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
    // "AB" is 12 - 2 + 12 = 22 wide, so right-aligned it starts at 78 and A's centre is at 84.
    EXPECT_EQ(a->getPosition(), Vec2(100 - 22 + 6, 11));
}

TEST_F(LabelTest, TextColourAndTheLabelsColourReachTheLetters) {
    auto parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    auto label = Label::createWithBitmapFont("fonts/test.fnt", "AB");
    parent->addChild(label);
    label->setTextColor(Color4B(0, 0, 0, 255));
    EXPECT_EQ(label->getLetter(0)->getDisplayedColor(), Color3B(0, 0, 0));
    label->setTextColor(Color4B(200, 100, 50, 255));
    label->setColor(Color3B(255, 0, 255));
    // The two colours multiply per channel: 200 x 255 / 255 = 200, 100 x 0 / 255 = 0 and 50 x 255
    // / 255 = 50.
    EXPECT_EQ(label->getLetter(1)->getDisplayedColor(), Color3B(200, 0, 50));
    // The parent's opacity passes through the label to its letters, though only the parent turned
    // cascading on here.
    EXPECT_EQ(label->getLetter(1)->getDisplayedOpacity(), 128);
    label->setString("BA");
    EXPECT_EQ(label->getLetter(0)->getDisplayedColor(), Color3B(200, 0, 50))
        << "new letters take the colours too";
}

TEST_F(LabelTest, AMissingFontLeavesAnEmptyLabel) {
    auto label = Label::createWithBitmapFont("fonts/absent.fnt", "AB");
    EXPECT_EQ(countLogs("fonts/absent.fnt"), 1u);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    // The text is kept without a font, which lets setBitmapFontFile() below build the letters
    // without another setString().
    EXPECT_EQ(label->getStringLength(), 2);
    EXPECT_EQ(label->getLetter(0), nullptr);
    EXPECT_EQ(label->getChildrenCount(), 0u);
    EXPECT_TRUE(label->setBitmapFontFile("fonts/test.fnt"));
    EXPECT_NE(label->getLetter(0), nullptr) << "a working font brings the letters";
}

}  // namespace
