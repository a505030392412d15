/*
 * Turns what the keyboard delivers through TextInput into a filtered string and shows it in a text
 * label, or a placeholder label when there is nothing to show. Committed text, pre-edit text, text
 * set by code and the placeholder pass through filter(), and refresh() then derives the shown
 * string from text_ and composition_. A tap that did not become a scroll opens the keyboard.
 * editing_ marks the session: openKeyboard() sets it, editingStopped() or onExit() clears it.
 * Delegate calls are made while a local RefPtr holds the box, since a delegate may drop the last
 * other reference.
 */
#include "engine/ui/EditBox.h"

#include <cstdint>

#include "engine/events/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Puts the background beneath the labels, which are added without a z of their own.
constexpr int kBackgroundZ = -1;
const char* const kPasswordDot = "\u25CF";

// Length of the well-formed UTF-8 sequence at s[i] (shortest form, no surrogates, at most
// U+10FFFF) and its code point; 0 when the bytes there are not one.
size_t decodeAt(const std::string& s, size_t i, uint32_t& cp) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // A continuation byte (0x80 to 0xBF) cannot start a sequence and gives 0. The size check must
    // come before the loop, which reads up to len - 1 bytes past i.
    size_t len = b0 >= 0xf0 ? 4 : b0 >= 0xe0 ? 3 : b0 >= 0xc0 ? 2 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    // The shift leaves the payload bits of the lead byte, and each further byte adds six. For E2
    // 97 8F, len is 3 and the mask 0x0F, so cp goes 0x2, 0x97, 0x25CF.
    cp = b0 & (0x7f >> len);
    for (size_t k = 1; k < len; ++k) {
        uint8_t b = byte(i + k);
        if ((b & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3f);
    }
    // Smallest code point that needs each length, indexed by len. C0 AF decodes to 0x2F, which is
    // below 0x80 and so refused as an overlong form.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return len;
}

// Counts the bytes that are not continuation bytes, so "é" (C3 A9) counts as one. This equals the
// number of code points only for text that has been through filter(), as text_ and composition_
// have.
int countCharacters(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xc0) != 0x80) ++n;
    return n;
}

// U+FDD0..U+FDEF and the last two code points of every plane are for a program's internal use,
// never for interchange; U+FFFE and U+FFFF cannot even be stored as text in a property list.
bool isNoncharacter(uint32_t cp) {
    // The mask ignores the plane and the lowest bit, so one comparison catches both code points:
    // 0x1FFFE and 0x1FFFF both give 0xFFFE.
    return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
}

bool allowedInMode(uint32_t cp, EditBox::InputMode mode, bool hasPoint) {
    using Mode = EditBox::InputMode;
    // Must come before the control character test, which would otherwise refuse the line break in
    // Any mode too.
    if (cp == '\n') return mode == Mode::Any;
    if (cp < 0x20 || cp == 0x7f || isNoncharacter(cp)) return false;
    bool digit = cp >= '0' && cp <= '9';
    switch (mode) {
        case Mode::Numeric:
            return digit;
        case Mode::Decimal:
            return digit || (cp == '.' && !hasPoint);
        case Mode::PhoneNumber:
            // The range test guards the cast: without it U+012B would be cut to 0x2B and pass as
            // '+'.
            return digit || (cp < 0x80 && std::string("+*#()- ").find(char(cp)) != std::string::npos);
        case Mode::EmailAddress:
        case Mode::Url:
            // U+3000 is the ideographic space, a space as wide as a CJK character.
            return cp != ' ' && cp != 0x3000;
        case Mode::Any:
        case Mode::SingleLine:
            return true;
    }
    return true;
}
}  // namespace

RefPtr<EditBox> EditBox::create(const Size& size, Scale9Sprite* background) {
    return RefPtr<EditBox>(new EditBox(size, background));
}

EditBox::EditBox(const Size& size, Scale9Sprite* background) : background_(background) {
    if (background_) {
        // A node can have one parent, so the background leaves its old one first; background_
        // already holds a reference that keeps it alive meanwhile.
        background_->removeFromParent(false);
        background_->setAnchorPoint(Vec2(0.5f, 0.5f));
        Node::addChild(background_.get(), kBackgroundZ);
    }
    // The labels must exist before the first refresh(), which uses them without a null check. They
    // are placed for the node's size so far, and setContentSize() below moves them to their final
    // position.
    rebuildLabels();
    setContentSize(size);
}

EditBox::~EditBox() {
    // TextInput must not call a destroyed client, so the box withdraws even if it was never told
    // to stop editing.
    TextInput::getInstance().forgetClient(this);
}

// --- appearance ---------------------------------------------------------------------------------

void EditBox::rebuildLabels() {
    // A font change replaces both labels instead of altering them, so pointers from getTextLabel()
    // and getPlaceholderLabel() do not outlast it unless the caller holds a reference.
    if (textLabel_) Node::removeChild(textLabel_.get(), true);
    if (placeholderLabel_) Node::removeChild(placeholderLabel_.get(), true);
    textLabel_ = Label::createWithSystemFont("", fontName_, fontSize_);
    placeholderLabel_ = Label::createWithSystemFont(placeholder_, placeholderFontName_, placeholderFontSize_);
    for (Label* label : {textLabel_.get(), placeholderLabel_.get()}) {
        // Anchored at the left edge and half the height, so text grows to the right and stays
        // vertically centred.
        label->setAnchorPoint(Vec2(0, 0.5f));
        Node::addChild(label);
    }
    textLabel_->setColor(fontColor_);
    placeholderLabel_->setColor(placeholderColor_);
    // Sets the same size again just to position the new labels; refresh() then gives the text
    // label, created empty, its string and decides which label is visible.
    setContentSize(getContentSize());
    refresh();
}

// A box of 200 by 40 puts the background's position at (100, 20) and both labels at (5, 20).
void EditBox::setContentSize(const Size& size) {
    Control::setContentSize(size);
    if (background_) {
        background_->setPreferredSize(size);
        background_->setPosition(Vec2(size.width / 2, size.height / 2));
    }
    for (Label* label : {textLabel_.get(), placeholderLabel_.get()})
        if (label) label->setPosition(Vec2(Padding, size.height / 2));
}

// Must run after any change to text_, composition_ or inputFlag_, because it alone copies them
// into the label and switches between text and placeholder.
void EditBox::refresh() {
    std::string shown;
    if (inputFlag_ == InputFlag::Password) {
        // One dot per character, not per byte, and the composition is masked as well: "é" with "n"
        // being composed shows two dots.
        for (int i = countCharacters(text_) + countCharacters(composition_); i > 0; --i)
            shown += kPasswordDot;
    } else {
        shown = text_ + composition_;
    }
    if (textLabel_->getString() != shown) textLabel_->setString(shown);
    bool empty = shown.empty();
    textLabel_->setVisible(!empty);
    placeholderLabel_->setVisible(empty);
}

bool EditBox::isPlaceholderShown() const {
    return placeholderLabel_->isVisible();
}

void EditBox::setFont(const std::string& name, float size) {
    if (name == fontName_ && size == fontSize_) return;
    fontName_ = name;
    fontSize_ = size;
    rebuildLabels();
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    textLabel_->setColor(color);
}

void EditBox::setPlaceHolder(const std::string& text) {
    // The input mode is not applied, so a Numeric box can still have words as its hint. Visibility
    // stays as it is, since it depends only on the entered text.
    placeholder_ = filter(text, -1, false);
    placeholderLabel_->setString(placeholder_);
}

void EditBox::setPlaceholderFont(const std::string& name, float size) {
    if (name == placeholderFontName_ && size == placeholderFontSize_) return;
    placeholderFontName_ = name;
    placeholderFontSize_ = size;
    rebuildLabels();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    placeholderLabel_->setColor(color);
}

void EditBox::setInputFlag(InputFlag flag) {
    inputFlag_ = flag;
    refresh();
}

void EditBox::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    // Long text stays inside the box.
    const Size& s = getContentSize();
    // The clip rectangle is in world space, so the transform is worked out here, while
    // Control::visit() still receives the parent's. Each pushClip() needs its popClip(), or later
    // nodes would be clipped too.
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    renderer.pushClip(world.applyToRect(Rect(0, 0, s.width, s.height)));
    Control::visit(renderer, parentTransform);
    renderer.popClip();
}

// --- text ---------------------------------------------------------------------------------------

std::string EditBox::filter(const std::string& utf8, int room, bool byMode) const {
    std::string out;
    int taken = 0;
    // Starts from the text already in the box: with "1.5" entered in Decimal mode, inserting ".2"
    // yields just "2".
    bool hasPoint = text_.find('.') != std::string::npos;
    // Only accepted characters use up room: in Numeric mode with room for 2, "a1b23" gives "12".
    for (size_t i = 0; i < utf8.size() && (room < 0 || taken < room);) {
        uint32_t cp = 0;
        size_t len = decodeAt(utf8, i, cp);
        if (len == 0) {  // a broken sequence: drop its first byte and look again
            ++i;
            continue;
        }
        if (allowedInMode(cp, byMode ? inputMode_ : InputMode::Any, hasPoint)) {
            out.append(utf8, i, len);
            hasPoint = hasPoint || cp == '.';
            ++taken;
        }
        i += len;
    }
    return out;
}

int EditBox::getTextLength() const {
    return countCharacters(text_);
}

void EditBox::setMaxLength(int length) {
    maxLength_ = length;
    // A lower limit cuts the present text at once, keeping its beginning, and the delegate is not
    // told.
    if (maxLength_ > 0 && countCharacters(text_) > maxLength_) setText(std::string(text_));
}

void EditBox::setText(const std::string& text) {
    std::string input = text;  // text may be text_ itself
    text_.clear();             // filtering looks at the text so far (one decimal point)
    text_ = filter(input, maxLength_ > 0 ? maxLength_ : -1);
    refresh();
}

void EditBox::insertText(const std::string& utf8) {
    // Clamped at 0 because filter() takes a negative room to mean no limit.
    int room = maxLength_ > 0 ? std::max(0, maxLength_ - countCharacters(text_)) : -1;
    std::string accepted = filter(utf8, room);
    bool hadComposition = !composition_.empty();
    composition_.clear();  // a commit replaces what was being composed
    if (accepted.empty()) {
        // The commit ended the composition even though nothing was accepted, so the label must
        // lose it. The text itself did not change, hence no delegate call.
        if (hadComposition) refresh();
        return;
    }
    text_ += accepted;
    refresh();
    RefPtr<EditBox> keep(this);  // the delegate may remove the box
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

// Removes one whole code point by stepping back over continuation bytes to the lead byte. For "aé"
// (61 C3 A9), end goes from 2 to 1 and "a" is left.
void EditBox::deleteBackward() {
    if (text_.empty()) return;
    size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<uint8_t>(text_[end]) & 0xc0) == 0x80) --end;
    text_.erase(end);
    refresh();
    RefPtr<EditBox> keep(this);
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::setComposition(const std::string& utf8) {
    // Pre-edit text is the IME's own (pinyin, kana): shown as it comes, whatever the mode.
    std::string shown = filter(utf8, -1, false);
    if (shown == composition_) return;
    composition_ = shown;
    refresh();
}

void EditBox::returnPressed() {
    RefPtr<EditBox> keep(this);  // the delegate may remove the box or its screen
    if (delegate_) delegate_->editBoxReturn(this);
    // The delegate hears return before the end of editing, and may have closed the keyboard itself
    // or taken the box off the stage by now.
    if (editing_) closeKeyboard();
}

// --- editing ------------------------------------------------------------------------------------

void EditBox::openKeyboard() {
    if (editing_ || !isEnabled()) return;
    RefPtr<EditBox> keep(this);
    // Set before startEditing() because that call can run the previous box's delegate. If that
    // delegate ends this session, editing_ is false again and the begin call below is skipped.
    editing_ = true;
    TextInput::getInstance().startEditing(this);  // the box edited before hears it has stopped
    if (editing_ && delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() {
    if (!editing_) return;
    TextInput& input = TextInput::getInstance();
    if (input.activeClient() == this)
        input.stopEditing();  // calls editingStopped()
    else
        editingStopped();
}

void EditBox::editingStopped() {
    // Makes a second call harmless, so the delegate gets one end per session.
    if (!editing_) return;
    editing_ = false;
    if (!composition_.empty()) {
        composition_.clear();
        refresh();
    }
    RefPtr<EditBox> keep(this);
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (!enabled) closeKeyboard();
}

void EditBox::onExit() {
    // Leaving the stage ends editing without calling the delegate, which may be leaving too.
    TextInput::getInstance().forgetClient(this);
    // Cleared by hand, since editingStopped() would call the delegate.
    editing_ = false;
    composition_.clear();
    refresh();
    // Without this a touch cut off by leaving would keep its id here, and the box would refuse new
    // touches after returning.
    touchId_ = -1;
    Control::onExit();
}

// --- touches ------------------------------------------------------------------------------------

bool EditBox::onTouchBegan(Touch* touch) {
    if (touchId_ != -1 || !canClaim(touch)) return false;
    touchId_ = touch->getId();
    forwarder_.began(this, touch);
    return true;
}

void EditBox::onTouchMoved(Touch* touch) {
    if (touch->getId() == touchId_) forwarder_.moved(touch);
}

void EditBox::onTouchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    // Released before openKeyboard(), whose delegate calls may lead back into this box.
    touchId_ = -1;
    if (forwarder_.ended(touch)) return;  // it became a scroll
    if (isTouchInside(touch) && hasVisibleParents()) openKeyboard();
}

void EditBox::onTouchCancelled(Touch* touch) {
    if (touch->getId() != touchId_) return;
    touchId_ = -1;
    forwarder_.cancelled(touch);
}

}  // namespace engine
