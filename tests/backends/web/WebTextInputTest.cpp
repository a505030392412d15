#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/web/WebTextInput.h"

using namespace engine;

namespace {

class Field : public TextFieldPort {
public:
    void focus() override { calls.push_back("focus"); }
    void blur() override { calls.push_back("blur"); }
    // As the page does: the text arrives as the field's input, then Enter.
    void typeAndEnter(const std::string& text) override {
        calls.push_back("type " + text);
        if (input) {
            input->fieldCommitted(text);
            input->fieldEnter();
        }
    }
    std::vector<std::string> calls;
    WebTextInput* input = nullptr;
};

class Box : public TextInputClient {
public:
    void insertText(const std::string& t) override { log.push_back("insert " + t); }
    void deleteBackward() override { log.push_back("delete"); }
    void setComposition(const std::string& t) override { log.push_back("compose " + t); }
    void returnPressed() override { log.push_back("return"); }
    void editingStopped() override { log.push_back("stopped"); }
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST(WebTextInput, EditingFocusesTheFieldAndWhatTheFieldGetsReachesTheBox) {
    Field field;
    WebTextInput input(field);
    Box box;
    input.fieldCommitted("lost");  // nothing is edited yet
    input.startEditing(&box);
    EXPECT_EQ(field.calls, (Lines{"focus"}));
    // An IME composes 你好 in pinyin, then commits it; Backspace and Enter while composing
    // belong to the IME.
    input.fieldComposing("ni");
    input.fieldComposing("nihao");
    input.fieldBackspace();
    input.fieldEnter();
    input.fieldCommitted("你好");
    input.fieldBackspace();
    input.fieldCommitted("!");
    input.fieldEnter();
    EXPECT_EQ(box.log, (Lines{"compose ni", "compose nihao", "compose ", "insert 你好", "delete", "insert !", "return"}));
    input.stopEditing();
    EXPECT_EQ(field.calls, (Lines{"focus", "blur"}));
    EXPECT_EQ(box.log.back(), "stopped");
}

TEST(WebTextInput, ClosingThePhonesKeyboardEndsEditing) {
    Field field;
    WebTextInput input(field);
    Box box;
    input.startEditing(&box);
    input.fieldBlurred();
    EXPECT_EQ(input.activeClient(), nullptr);
    EXPECT_EQ(box.log, (Lines{"stopped"}));
    EXPECT_EQ(field.calls, (Lines{"focus", "blur"}));
    input.fieldBlurred();  // once editing has ended the field's blur is nothing
    EXPECT_EQ(box.log.size(), 1u);
}

TEST(WebTextInput, TheDriverTypesThroughTheField) {
    Field field;
    WebTextInput input(field);
    field.input = &input;
    Box box;
    EXPECT_FALSE(input.type("早")) << "nothing is edited";
    input.startEditing(&box);
    EXPECT_TRUE(input.type("早上好"));
    EXPECT_EQ(field.calls, (Lines{"focus", "type 早上好"}));
    EXPECT_EQ(box.log, (Lines{"insert 早上好", "return"}));
}

}  // namespace
