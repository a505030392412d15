/*
 * Takes a snapshot of the stage, turns it into one line of text and back, and puts it onto nodes
 * again. Capture and the apply methods accept null nodes, and the text reader skips what it cannot
 * parse, so a partial layout or damaged text still yields a usable stage. The writer and reader
 * must agree on names, separators and the order of the five fade numbers.
 */
#include "Scene/StoryStage.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <vector>

#include "engine/scene/Layer.h"

namespace {

// The whole string must be a number: "12" passes, while "12a", " 12" and an empty string fail.
bool parseInt(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// An empty text gives no parts, and a separator at the very end adds no empty part: "1,2," gives
// two.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) out.push_back(part);
    return out;
}

StoryStage::Fade captureFade(const engine::LayerColor* layer) {
    StoryStage::Fade fade;
    if (!layer) return fade;
    fade.visible = layer->isVisible();
    fade.color = layer->getColor();
    fade.opacity = layer->getOpacity();
    return fade;
}

void applyFade(const StoryStage::Fade& fade, engine::LayerColor* layer) {
    if (!layer) return;
    layer->setVisible(fade.visible);
    layer->setColor(fade.color);
    layer->setOpacity(static_cast<uint8_t>(fade.opacity));
}

std::string fadeText(const StoryStage::Fade& f) {
    return std::to_string(f.visible ? 1 : 0) + "," + std::to_string(f.color.r) + "," + std::to_string(f.color.g) +
           "," + std::to_string(f.color.b) + "," + std::to_string(f.opacity);
}

// Writes `out` only once all five numbers have passed, so a bad fade never leaves a half-changed
// one. The 0 to 255 limit also keeps the narrowing casts here and in applyFade from wrapping; 256
// would become 0.
bool parseFade(const std::string& text, StoryStage::Fade& out) {
    std::vector<std::string> parts = split(text, ',');
    int v[5];
    if (parts.size() != 5) return false;
    for (int i = 0; i < 5; ++i)
        if (!parseInt(parts[static_cast<size_t>(i)], v[i]) || v[i] < 0 || v[i] > 255) return false;
    out.visible = v[0] != 0;
    out.color = engine::Color3B(static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]), static_cast<uint8_t>(v[3]));
    out.opacity = v[4];
    return true;
}

}  // namespace

StoryStage StoryStage::capture(const engine::Node* textBox, const engine::Node* headerBar,
                               const engine::LayerColor* fadeOn, const engine::LayerColor* fadeUnder) {
    StoryStage stage;
    // A missing node counts as shown, matching the struct's default.
    stage.textBoxShown = !textBox || textBox->isVisible();
    stage.headerBarShown = !headerBar || headerBar->isVisible();
    stage.on = captureFade(fadeOn);
    stage.under = captureFade(fadeUnder);
    return stage;
}

void StoryStage::applyToTextBox(engine::Node* textBox, engine::Node* allScreenButton) const {
    if (textBox) textBox->setVisible(textBoxShown);
    if (allScreenButton) allScreenButton->setVisible(!textBoxShown);
}

void StoryStage::applyToHeaderBar(engine::Node* headerBar) const {
    if (headerBar) headerBar->setVisible(headerBarShown);
}

void StoryStage::applyToFades(engine::LayerColor* fadeOn, engine::LayerColor* fadeUnder) const {
    applyFade(on, fadeOn);
    applyFade(under, fadeUnder);
}

std::string StoryStage::toText() const {
    return std::string("ui=") + (textBoxShown ? "1" : "0") + ";header=" + (headerBarShown ? "1" : "0") +
           ";on=" + fadeText(on) + ";under=" + fadeText(under);
}

// Parts may come in any order, unknown names are ignored, and a repeated valid part overrides the
// earlier one.
StoryStage StoryStage::fromText(const std::string& text) {
    StoryStage stage;
    for (const std::string& part : split(text, ';')) {
        size_t eq = part.find('=');
        if (eq == std::string::npos) continue;
        std::string name = part.substr(0, eq), value = part.substr(eq + 1);
        // Only an exact "0" hides; "ui=" with nothing after it means shown.
        if (name == "ui") stage.textBoxShown = value != "0";
        if (name == "header") stage.headerBarShown = value != "0";
        if (name == "on") parseFade(value, stage.on);
        if (name == "under") parseFade(value, stage.under);
    }
    return stage;
}
