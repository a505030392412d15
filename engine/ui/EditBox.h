#pragma once

#include <string>

#include "engine/input/TextInput.h"
#include "engine/ui/Control.h"

namespace engine {

class EditBox;
class Label;
class Scale9Sprite;

// Told what happens in an edit box. Calls come on the main thread, in this order for one edit:
// began, textChanged for each change the player makes, return (when the return key is pressed),
// ended.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) { (void)box; }
    virtual void editBoxEditingDidEnd(EditBox* box) { (void)box; }
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {
        (void)box;
        (void)text;
    }
    virtual void editBoxReturn(EditBox* box) = 0;
};

// A one-box text field. A tap on it starts editing through TextInput; what the player commits
// is checked (invalid UTF-8, control characters and Unicode noncharacters are dropped, the
// input mode filters what it does not allow) and cut at the maximum length in characters. IME
// composition is shown after the text but is not part of it. The placeholder shows while there
// is nothing to show.
class EditBox : public Control, public TextInputClient {
public:
    // The label of the keyboard's return key.
    enum class ReturnType { Default, Done, Send, Search, Go };
    // What the player may enter: Any allows line breaks, SingleLine and the others do not;
    // Numeric allows digits, Decimal digits and one point, PhoneNumber digits and "+*#()- ",
    // EmailAddress and Url no spaces.
    enum class InputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
    // Password shows every character as a dot; the others are hints to the platform keyboard.
    enum class InputFlag {
        Password,
        Sensitive,
        InitialCapsWord,
        InitialCapsSentence,
        InitialCapsAllCharacters,
        LowercaseAllCharacters,
    };
    static constexpr float Padding = 5;

    static RefPtr<EditBox> create(const Size& size, Scale9Sprite* background);
    const char* getTypeName() const override { return "EditBox"; }

    // Text set by code is checked like typed text but does not call textChanged.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setFont(const std::string& name, float size);
    void setFontName(const std::string& name) { setFont(name, fontSize_); }
    void setFontSize(float size) { setFont(fontName_, size); }
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return fontColor_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceholderFont(const std::string& name, float size);
    void setPlaceholderFontColor(const Color3B& color);
    const Color3B& getPlaceholderFontColor() const { return placeholderColor_; }
    // Characters (code points), not bytes; 0 or less means no limit.
    void setMaxLength(int length);
    // The text's length in characters, as the maximum length counts it.
    int getTextLength() const;
    int getMaxLength() const { return maxLength_; }
    void setReturnType(ReturnType type) { returnType_ = type; }
    ReturnType getReturnType() const { return returnType_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return inputFlag_; }
    // The delegate is not owned; it must outlive the box or be cleared first.
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // Starts and ends editing as a tap and the return key do.
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return editing_; }
    const std::string& getComposition() const { return composition_; }
    // What the box shows now: the text label, or the placeholder label when that is visible.
    Label* getTextLabel() const { return textLabel_.get(); }
    Label* getPlaceholderLabel() const { return placeholderLabel_.get(); }
    bool isPlaceholderShown() const;

    // --- TextInputClient ----------------------------------------------------------------------
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void setComposition(const std::string& utf8) override;
    void returnPressed() override;
    void editingStopped() override;

    void setEnabled(bool enabled) override;
    void setContentSize(const Size& size) override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    EditBox(const Size& size, Scale9Sprite* background);
    ~EditBox() override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

private:
    // Keeps well-formed characters that are not control characters, and of those what the mode
    // allows when byMode; no more than `room` of them (negative: no limit).
    std::string filter(const std::string& utf8, int room, bool byMode = true) const;
    void refresh();
    void rebuildLabels();

    RefPtr<Scale9Sprite> background_;
    RefPtr<Label> textLabel_, placeholderLabel_;
    std::string text_, composition_, placeholder_;
    std::string fontName_ = "Helvetica", placeholderFontName_ = "Helvetica";
    float fontSize_ = 20, placeholderFontSize_ = 20;
    Color3B fontColor_ = Color3B::white(), placeholderColor_ = Color3B::gray();
    int maxLength_ = 0;
    ReturnType returnType_ = ReturnType::Default;
    InputMode inputMode_ = InputMode::Any;
    InputFlag inputFlag_ = InputFlag::InitialCapsSentence;
    EditBoxDelegate* delegate_ = nullptr;
    bool editing_ = false;
    int touchId_ = -1;
};

}  // namespace engine
