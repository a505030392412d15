#pragma once

#include <string>

#include "engine/base/Value.h"

namespace engine {
class ControlButton;
class Label;
class Sprite;
}  // namespace engine

// What the three item dialogs (buy, use, present) show of their item when they open: the
// item's name at 0.6 and the question at 0.5, both black; the item's dialog picture; 是 and 否
// on the two answer buttons. Any part a layout lacks is skipped.
struct ItemDialogLook {
    engine::Label* labelItemName = nullptr;
    engine::Label* labelText = nullptr;
    engine::Sprite* imgItem = nullptr;
    engine::ControlButton* btnYes = nullptr;
    engine::ControlButton* btnNo = nullptr;

    // Whether the question is centred in its box by the code or placed as the layout says.
    enum class Question { Centred, AsLaidOut };

    void show(const engine::ValueMap& item, const std::string& question, Question placement) const;
};
