/*
 * Puts captions on dialog buttons and lets a dialog accept just one answer.
 */
#include "Common/ButtonCaption.h"

#include "engine/nodes/Label.h"
#include "engine/ui/ControlButton.h"

namespace common {

engine::Label* setButtonCaption(engine::ControlButton* button, const std::string& caption, float scale) {
    if (!button) return nullptr;
    auto label = engine::Label::createWithBitmapFont("fonts/main.fnt", caption, engine::TextHAlignment::Left);
    label->setScale(scale);
    label->setColor(engine::Color3B::black());
    label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
    button->addChild(label);
    button->setVisible(true);
    // The caller gets a non-owning pointer; the label lives on as the button's child.
    return label.get();
}

// The caller owns the flag, which must start false and last as long as the dialog; null buttons
// are skipped.
bool answerOnce(bool& answered, std::initializer_list<engine::ControlButton*> buttons) {
    if (answered) return false;
    answered = true;
    for (engine::ControlButton* b : buttons)
        if (b) b->setEnabled(false);
    return true;
}

}  // namespace common
