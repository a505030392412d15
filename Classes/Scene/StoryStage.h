#pragma once

#include <string>

#include "engine/base/Color.h"

namespace engine {
class LayerColor;
class Node;
}  // namespace engine

// What the entries of a date have done to the stage that the next entries do not put back by
// themselves: the text box hidden ("hideUi"), the header bar hidden, and the two fade layers.
// A date that goes on at a stored line puts these back first, so the line looks as it did.
// Its text is "ui=1;header=1;on=V,R,G,B,A;under=V,R,G,B,A" (V visible 0/1).
struct StoryStage {
    struct Fade {
        bool visible = false;
        engine::Color3B color = engine::Color3B::white();
        int opacity = 255;
    };
    bool textBoxShown = true;
    bool headerBarShown = true;
    Fade on, under;

    static StoryStage capture(const engine::Node* textBox, const engine::Node* headerBar,
                              const engine::LayerColor* fadeOn, const engine::LayerColor* fadeUnder);
    // The text box with the full-screen tap area that stands in for it while it is hidden.
    void applyToTextBox(engine::Node* textBox, engine::Node* allScreenButton) const;
    void applyToHeaderBar(engine::Node* headerBar) const;
    void applyToFades(engine::LayerColor* fadeOn, engine::LayerColor* fadeUnder) const;

    std::string toText() const;
    // Parts it cannot read keep their defaults (the stage as the layout sets it).
    static StoryStage fromText(const std::string& text);
};
