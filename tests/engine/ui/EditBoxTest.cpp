/*
 * Types into an EditBox through the headless keyboard and checks the text it keeps, the labels it
 * shows and the calls its delegate receives. A tap or openKeyboard makes the box the active client
 * of the text input; inserted text is then filtered by input mode and length before it is stored
 * and reported. The recording delegate writes those reports to a journal, so their order can be
 * compared along with their content. Some tests call the box directly instead, to examine
 * filtering or display without an editing session.
 */
#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessTextInput.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/ui/EditBox.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Turns each delegate call into a journal line. It keeps a reference to the vector, which
// therefore has to outlive it.
class RecordingDelegate : public EditBoxDelegate {
public:
    explicit RecordingDelegate(std::vector<std::string>& journal) : journal_(journal) {}
    void editBoxEditingDidBegin(EditBox*) override { journal_.push_back("began"); }
    void editBoxEditingDidEnd(EditBox*) override { journal_.push_back("ended"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        journal_.push_back("changed:" + text);
    }
    void editBoxReturn(EditBox* box) override {
        journal_.push_back("return:" + box->getText());
        // The hook runs last because it may remove and destroy the box; nothing here touches the
        // box afterwards.
        if (onReturn) onReturn(box);
    }
    std::function<void(EditBox*)> onReturn;

private:
    std::vector<std::string>& journal_;
};

}  // namespace

// The chat box: 510 x 95 centred on (320, 60), single line, placeholder in its own colour.
class EditBoxTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Dropping the instance before and after each test keeps an active client or half-typed
        // composition from leaking into the next one.
        TextInput::setInstance(nullptr);
        scene = runScene();
        box = EditBox::create(Size(510, 95), Scale9Sprite::create().get());
        box->setPosition(Vec2(320, 60));
        box->setFont("HiraKaku-W3", 32);
        box->setFontColor(Color3B(0, 0, 0));
        box->setReturnType(EditBox::ReturnType::Send);
        box->setInputMode(EditBox::InputMode::SingleLine);
        box->setPlaceHolder("部活日记");
        box->setPlaceholderFont("HiraKaku-W3", 32);
        box->setPlaceholderFontColor(Color3B(200, 200, 200));
        box->setDelegate(&delegate);
        scene->addChild(box);
    }
    void TearDown() override {
        box.reset();
        UiTest::TearDown();
        TextInput::setInstance(nullptr);
    }
    // Casting to a reference throws std::bad_cast if another kind of text input is installed, so a
    // wrong setup fails at once.
    static HeadlessTextInput& keyboard() {
        return dynamic_cast<HeadlessTextInput&>(TextInput::getInstance());
    }

    Scene* scene = nullptr;
    // The journal belongs to the base class and is thus constructed before this member binds to
    // it.
    RecordingDelegate delegate{journal};
    RefPtr<EditBox> box;
};

TEST_F(EditBoxTest, TypingAChineseLineCallsTheDelegateInOrder) {
    EXPECT_FALSE(keyboard().insert("x"));  // nothing is edited before the tap
    tap(Vec2(320, 60));
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(TextInput::getInstance().activeClient(), box.get());
    keyboard().insert("今天");
    keyboard().compose("hui");  // IME pre-edit: shown, not part of the text
    EXPECT_EQ(box->getText(), "今天");
    EXPECT_EQ(box->getTextLabel()->getString(), "今天hui");
    keyboard().insert("回");  // the commit replaces the composition
    EXPECT_EQ(box->getTextLabel()->getString(), "今天回");
    keyboard().deleteBackward();  // one character, three bytes
    EXPECT_EQ(box->getText(), "今天");
    keyboard().pressReturn();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(TextInput::getInstance().activeClient(), nullptr);
    // Each change reports the whole text, not the piece typed. The composition "hui" leaves no
    // entry, and the return is reported before editing ends.
    EXPECT_EQ(journal, (std::vector<std::string>{"began", "changed:今天", "changed:今天回", "changed:今天",
                                                 "return:今天", "ended"}));
}

TEST_F(EditBoxTest, ThePlaceholderShowsOnlyWhileNothingElseDoes) {
    EXPECT_TRUE(box->isPlaceholderShown());
    EXPECT_EQ(box->getPlaceholderLabel()->getString(), "部活日记");
    EXPECT_EQ(box->getPlaceholderLabel()->getColor(), Color3B(200, 200, 200));
    box->openKeyboard();
    // The text is still empty here; the pre-edit text alone is enough to hide the placeholder.
    keyboard().compose("bu");
    EXPECT_FALSE(box->isPlaceholderShown());
    keyboard().insert("部");
    EXPECT_FALSE(box->isPlaceholderShown());
    EXPECT_EQ(box->getTextLabel()->getColor(), Color3B(0, 0, 0));
    keyboard().deleteBackward();
    EXPECT_TRUE(box->isPlaceholderShown());
    keyboard().deleteBackward();  // nothing left to delete: no change reported
    EXPECT_EQ(journal, (std::vector<std::string>{"began", "changed:部", "changed:"}));
}

TEST_F(EditBoxTest, TextIsCheckedAndCutAtTheLengthInCharacters) {
    struct Case {
        const char* name;
        EditBox::InputMode mode;
        int maxLength;
        std::string start, typed, expected;
    };
    using Mode = EditBox::InputMode;
    // With a limit of 5, "abc" leaves room for two characters, so "中文字" is cut to "中文" although
    // that is six bytes. In the broken sequence, \xc3 announces a second byte but "(" cannot be
    // one, so just the \xc3 is dropped. The decimal "1." already has its point, so "5.0" adds 5
    // and 0. Some literals are split because a hex escape would otherwise take the following
    // letter as another digit.
    const std::vector<Case> cases = {
        {"length counts characters, not bytes", Mode::SingleLine, 5, "abc", "中文字", "abc中文"},
        {"full box takes nothing", Mode::SingleLine, 3, "中文字", "x", "中文字"},
        {"stray byte", Mode::SingleLine, 0, "",
         "a\xff"
         "b",
         "ab"},
        {"broken sequence", Mode::SingleLine, 0, "", "a\xc3(b", "a(b"},
        {"overlong form", Mode::SingleLine, 0, "", "\xc0\xaf", ""},
        {"surrogate", Mode::SingleLine, 0, "", "\xed\xa0\x80", ""},
        {"cut short", Mode::SingleLine, 0, "", "\xe4\xb8", ""},
        {"beyond U+10FFFF", Mode::SingleLine, 0, "", "\xf4\x90\x80\x80", ""},
        {"four bytes kept", Mode::SingleLine, 2, "", "\xf0\x9f\x98\x80!?", "\xf0\x9f\x98\x80!"},
        {"control characters", Mode::Any, 0, "", "a\x01\tb\x7f", "ab"},
        // U+FFFE, U+FFFF, U+FDD0 and U+10FFFF are noncharacters; U+FFFD and U+FDF0 are not.
        {"noncharacters", Mode::SingleLine, 0, "",
         "a\xef\xbf\xbe"
         "b\xef\xbf\xbf"
         "c\xef\xb7\x90\xf4\x8f\xbf\xbf\xef\xbf\xbd\xef\xb7\xb0",
         "abc\xef\xbf\xbd\xef\xb7\xb0"},
        {"line break in a single line", Mode::SingleLine, 0, "", "a\nb", "ab"},
        {"line break allowed", Mode::Any, 0, "", "a\nb", "a\nb"},
        {"numeric", Mode::Numeric, 0, "1", "2a.3", "123"},
        {"decimal keeps one point", Mode::Decimal, 0, "1.", "5.0", "1.50"},
        {"phone", Mode::PhoneNumber, 0, "", "+81 (3)x", "+81 (3)"},
        {"e-mail without spaces", Mode::EmailAddress, 0, "", "a b@c", "ab@c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero means no limit. It is lifted first so that the previous row's limit cannot cut this
        // row's starting text, and the row's own limit is applied once that text is in.
        box->setMaxLength(0);
        box->setInputMode(c.mode);
        box->setText(c.start);
        box->setMaxLength(c.maxLength);
        journal.clear();
        box->insertText(c.typed);
        EXPECT_EQ(box->getText(), c.expected);
        bool changed = c.expected != c.start;
        // An insertion is reported once however many characters it adds, and not at all when
        // filtering leaves the text as it was.
        EXPECT_EQ(journal.size(), changed ? 1u : 0u);
    }
    // Text set by code obeys the same limit and is not reported.
    box->setInputMode(Mode::SingleLine);
    box->setMaxLength(2);
    journal.clear();
    box->setText("一二三");
    EXPECT_EQ(box->getText(), "一二");
    // Lowering the limit cuts the text already in the box, again without a report.
    box->setMaxLength(1);
    EXPECT_EQ(box->getText(), "一");
    EXPECT_TRUE(journal.empty());
    // The mode filters what the player types, not the placeholder or the IME's pre-edit text.
    box->setInputMode(Mode::Numeric);
    box->setPlaceHolder("部活日记");
    EXPECT_EQ(box->getPlaceHolder(), "部活日记");
    box->setComposition("yi");
    EXPECT_EQ(box->getComposition(), "yi");
}

TEST_F(EditBoxTest, ADelegateThatRemovesTheBoxOnReturnIsSafe) {
    WeakPtr<Node> alive(box.get());
    delegate.onReturn = [this](EditBox* b) {
        b->setText("");
        b->removeFromParent();
        // The scene's reference went with removeFromParent, so this drops the fixture's as well
        // while the box is still inside its return handling. The box must keep itself alive until
        // the delegate call is over.
        box.reset();
    };
    box->openKeyboard();
    keyboard().type("好");
    EXPECT_FALSE(alive);
    EXPECT_EQ(TextInput::getInstance().activeClient(), nullptr);
    // Leaving the stage ends editing without calling the delegate, which may be leaving too.
    EXPECT_EQ(journal, (std::vector<std::string>{"began", "changed:好", "return:好"}));
}

TEST_F(EditBoxTest, DisabledBoxesIgnoreTapsAndAnotherBoxTakesOverTheKeyboard) {
    box->setEnabled(false);
    tap(Vec2(320, 60));
    EXPECT_FALSE(box->isEditing());
    box->setEnabled(true);

    std::vector<std::string> otherJournal;
    RecordingDelegate otherDelegate(otherJournal);
    auto other = EditBox::create(Size(200, 50), nullptr);
    other->setPosition(Vec2(320, 500));
    other->setDelegate(&otherDelegate);
    scene->addChild(other);

    tap(Vec2(320, 60));
    // Tapping the second box moves the keyboard over, which ends editing in the first. Its
    // delegate hears "ended" without any change or return.
    tap(Vec2(320, 500));
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(other->isEditing());
    keyboard().insert("x");
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(other->getText(), "x");
    EXPECT_EQ(journal, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(otherJournal, (std::vector<std::string>{"began", "changed:x"}));
    // The scene holds this box too, so without the removal it would outlive the local delegate
    // whose address it was given.
    other->removeFromParent();
}

TEST_F(EditBoxTest, PasswordsShowDots) {
    box->setInputFlag(EditBox::InputFlag::Password);
    box->setText("密码1");
    EXPECT_EQ(box->getText(), "密码1");
    // One dot per character, not per byte: the text is seven bytes long but shows three dots.
    EXPECT_EQ(box->getTextLabel()->getString(), "\u25CF\u25CF\u25CF");
}
