/*
 * Builds the scrolling list once, from rows handed over before the layer is shown. Entering lays
 * the labels out on a running total that grows downward, sizes the scroll container from it, and
 * only then places them, since positions count upward from the bottom. The closed_ flag is shared
 * by the two ways out, the button and leaving the stage, so onClosed runs once whichever comes
 * first.
 */
#include "Layer/StoryLogLayer.h"

#include <algorithm>

#include "Common/Sounds.h"

namespace {
const char* const Font = "fonts/main.fnt";
constexpr float TextScale = 0.42f;
constexpr float NameScale = 0.36f;
constexpr float RowGap = 18;
constexpr float Margin = 20;
const engine::Color3B TextColor(50, 50, 50);
const engine::Color3B NameColor(190, 80, 120);
const engine::Color3B AnswerColor(80, 110, 170);
}  // namespace

const view::MemberTable<StoryLogLayer>& StoryLogLayer::members() {
    static const view::MemberTable<StoryLogLayer> table = {
        view::member("labelTitle", &StoryLogLayer::labelTitle),
        view::member("scrollLog", &StoryLogLayer::scrollLog),
        view::member("btnClose", &StoryLogLayer::btnClose),
        view::member("labelEmpty", &StoryLogLayer::labelEmpty),
    };
    return table;
}

const view::ControlSelectorTable<StoryLogLayer>& StoryLogLayer::controlSelectors() {
    static const view::ControlSelectorTable<StoryLogLayer> table = {
        view::selector("onClose", &StoryLogLayer::onClose),
    };
    return table;
}

engine::RefPtr<StoryLogLayer> StoryLogLayerCreator::createLayer(std::vector<StoryHistory::Row> rows) {
    return view::makeLayer<StoryLogLayer, StoryLogLayerLoader>(
        "StoryLogLayer", [&](StoryLogLayer& layer) { layer.setRows(std::move(rows)); });
}

void StoryLogLayer::onEnter() {
    LayoutView::onEnter();
    fillList();
}

// A panel that leaves the stage without its button still reports here; after onClose the flag is
// already set and nothing is sent twice.
void StoryLogLayer::onExit() {
    if (!closed_) {
        closed_ = true;
        if (onClosed) onClosed();
    }
    LayoutView::onExit();
}

// For a width of 420 the label wraps at 420 / 0.42 = 1000 of its own units. The caller sets the
// scale; the top-left anchor lets it place a label by its upper edge, however many lines it has.
engine::RefPtr<engine::Label> StoryLogLayer::makeLabel(const std::string& text, float width,
                                                      const engine::Color3B& color) const {
    auto label = engine::Label::createWithBitmapFont(Font, "", engine::TextHAlignment::Left);
    label->setLineBreakWithoutSpace(true);
    // The width is in the label's own units, which the scale shrinks.
    label->setMaxLineWidth(width / TextScale);
    label->setString(text);
    label->setColor(color);
    label->setAnchorPoint(engine::Vec2(0, 1));
    return label;
}

void StoryLogLayer::fillList() {
    // Entering again finds the labels in place and must not add a second set.
    if (!scrollLog || scrollLog->getInnerContainer()->getChildrenCount() > 0) return;
    if (labelEmpty) labelEmpty->setVisible(rows_.empty());
    const float width = scrollLog->getContentSize().width - 2 * Margin;
    // Laid out from the top down, then the container is sized to hold them all.
    std::vector<engine::RefPtr<engine::Label>> labels;
    std::vector<float> tops;
    float y = 0;
    for (const StoryHistory::Row& row : rows_) {
        y += RowGap;
        if (!row.name.empty()) {
            auto name = makeLabel(row.name, width, NameColor);
            name->setScale(NameScale);
            name->setName("logName");
            tops.push_back(y);
            labels.push_back(name);
            y += name->getContentSize().height * NameScale + 4;
        }
        auto text = makeLabel(row.answer ? "▶ " + row.text : row.text, width, row.answer ? AnswerColor : TextColor);
        text->setScale(TextScale);
        text->setName("logLine");
        tops.push_back(y);
        labels.push_back(text);
        y += text->getContentSize().height * TextScale;
    }
    // At least as high as the view, so a short log starts at the top: with a height of 400, a line
    // whose top is 18 sits at y 382.
    const float height = std::max(y + RowGap, scrollLog->getContentSize().height);
    scrollLog->setInnerContainerSize(engine::Size(scrollLog->getContentSize().width, height));
    engine::Node* container = scrollLog->getInnerContainer();
    for (size_t i = 0; i < labels.size(); ++i) {
        labels[i]->setPosition(Margin, height - tops[i]);
        container->addChild(labels[i]);
    }
    // The newest line is at the bottom, where the list opens.
    scrollLog->jumpToBottom();
}

void StoryLogLayer::onClose(engine::Ref*, engine::ControlEvent) {
    if (!isReady() || closed_) return;
    common::Sounds::playSE("cancel");
    closed_ = true;
    // Holds the layer through the callback, because hide() may drop the last other reference and
    // onClosed is a member. The flag is set before hide() so that an onExit it causes stays
    // silent.
    engine::RefPtr<StoryLogLayer> keep(this);
    hide();
    if (onClosed) onClosed();
}
