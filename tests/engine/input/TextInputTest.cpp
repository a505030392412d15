/*
 * Checks how text input is routed to the single client being edited. startEditing() makes a client
 * active and tells the one it replaces; stopEditing() tells the client and clears it;
 * forgetClient() clears it silently. HeadlessTextInput adds calls that act as a keyboard and
 * return false when nothing is edited. RecordingClient logs what reaches it, and HookedInput
 * counts how often a backend would switch its keyboard on or off.
 */
#include "engine/input/TextInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessTextInput.h"

using engine::HeadlessTextInput;
using engine::TextInput;
using engine::TextInputClient;

namespace {

// Stands in for an edit box: keeps the text and records what it was told.
class RecordingClient : public TextInputClient {
public:
    explicit RecordingClient(std::string name) : name_(std::move(name)) {}
    void insertText(const std::string& utf8) override {
        text += utf8;
        log.push_back(name_ + " insert " + utf8);
        // Called last, so text and log are already updated if the hook ends the edit from inside
        // this callback.
        if (onInsert) onInsert();
    }
    void deleteBackward() override {
        // Drops one UTF-8 character, not one byte, as an edit box must.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
        // The loop has removed the continuation bytes, so this drops the lead byte, or a plain
        // ASCII character. For "你好" it pops two bytes there and one here, leaving the three bytes
        // of "你".
        if (!text.empty()) text.pop_back();
        log.push_back(name_ + " delete");
    }
    void setComposition(const std::string& utf8) override { log.push_back(name_ + " compose " + utf8); }
    void returnPressed() override { log.push_back(name_ + " return"); }
    void editingStopped() override { log.push_back(name_ + " stopped"); }

    std::string text;
    std::vector<std::string> log;
    // Empty unless a test sets it; lets a test act in the middle of an insert.
    std::function<void()> onInsert;

private:
    std::string name_;
};

// Counts the platform hooks, as a backend switching its keyboard on and off would.
class HookedInput : public HeadlessTextInput {
public:
    int starts = 0;
    int stops = 0;

protected:
    void onStartEditing(TextInputClient*) override { ++starts; }
    void onStopEditing() override { ++stops; }
};

}  // namespace

TEST(TextInput, OneClientAtATimeAndTheOneReplacedIsTold) {
    HookedInput input;
    RecordingClient a("a"), b("b");

    input.startEditing(&a);
    input.startEditing(&a);  // already edited: nothing happens
    EXPECT_EQ(input.activeClient(), &a);
    EXPECT_EQ(input.starts, 1);

    // Switches without stopEditing() in between; a is told at once, while b hears nothing about
    // its own start.
    input.startEditing(&b);
    EXPECT_EQ(input.activeClient(), &b);
    EXPECT_EQ(a.log, (std::vector<std::string>{"a stopped"}));
    EXPECT_TRUE(b.log.empty());

    input.stopEditing();
    EXPECT_EQ(input.activeClient(), nullptr);
    EXPECT_EQ(b.log, (std::vector<std::string>{"b stopped"}));
    input.stopEditing();  // nothing edited: no second callback
    EXPECT_EQ(b.log.size(), 1u);
    // Two starts but one stop: the switch from a to b did not call onStopEditing, so a keyboard
    // would stay up between the two boxes.
    EXPECT_EQ(input.starts, 2);
    EXPECT_EQ(input.stops, 1);
}

TEST(TextInput, ForgetClientOnlyDetachesTheEditedClientAndCallsNothingOnIt) {
    HookedInput input;
    RecordingClient a("a"), b("b");
    input.startEditing(&a);

    input.forgetClient(&b);
    EXPECT_EQ(input.activeClient(), &a) << "forgetting another client must not end this edit";
    input.forgetClient(&a);
    EXPECT_EQ(input.activeClient(), nullptr);
    EXPECT_TRUE(a.log.empty()) << "a client being destroyed must not be called back";
    // The platform hook still runs, so the keyboard goes away although the client hears nothing.
    EXPECT_EQ(input.stops, 1);
}

TEST(HeadlessTextInput, TypeInsertsThenPressesReturnOnTheEditedClient) {
    HeadlessTextInput input;
    RecordingClient box("box");
    EXPECT_FALSE(input.type("ignored")) << "typing with nothing edited must be reported";

    input.startEditing(&box);
    EXPECT_TRUE(input.compose("ni"));
    // An empty composition is passed on like any other, so the client learns that the pending text
    // is gone.
    EXPECT_TRUE(input.compose(""));
    // Typing is an insert followed by return, which is why "box return" comes before "box delete"
    // in the log.
    EXPECT_TRUE(input.type("你好"));
    EXPECT_TRUE(input.deleteBackward());
    EXPECT_EQ(box.text, "你");
    EXPECT_EQ(box.log, (std::vector<std::string>{"box compose ni", "box compose ", "box insert 你好",
                                                 "box return", "box delete"}));

    input.stopEditing();
    EXPECT_FALSE(input.insert("x"));
    EXPECT_FALSE(input.pressReturn());
    EXPECT_FALSE(input.deleteBackward(3));
    EXPECT_EQ(box.text, "你");
}

TEST(HeadlessTextInput, ReturnGoesNowhereWhenInsertingEndedTheEdit) {
    HeadlessTextInput input;
    RecordingClient box("box");
    // Ends the edit while type() is still between its insert and its return.
    box.onInsert = [&] { input.stopEditing(); };  // e.g. a box that closes at its length limit
    input.startEditing(&box);

    // Still true, because the text did reach the box. The return is not sent, since by then no
    // client is being edited.
    EXPECT_TRUE(input.type("abc"));
    EXPECT_EQ(box.log, (std::vector<std::string>{"box insert abc", "box stopped"}));
}

TEST(TextInput, DefaultsToAHeadlessTextInput) {
    // Null installs the default, so a backend or an active client from an earlier test cannot
    // affect the checks.
    TextInput::setInstance(nullptr);
    EXPECT_NE(dynamic_cast<HeadlessTextInput*>(&TextInput::getInstance()), nullptr);
    EXPECT_EQ(TextInput::getInstance().activeClient(), nullptr);
}
