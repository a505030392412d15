#pragma once

#include <functional>
#include <vector>

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"
#include "Scene/StoryHistory.h"

// The history panel of a date: its lines so far with the speakers' names and the answers
// chosen, newest at the bottom, in a list that scrolls. It lies over the story, which waits
// beneath it; the close button or the back key closes it.
class StoryLogLayer : public LayoutView<StoryLogLayer, ModalLayer> {
public:
    static const view::MemberTable<StoryLogLayer>& members();
    static const view::ControlSelectorTable<StoryLogLayer>& controlSelectors();

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch*) override { return true; }
    const char* getTypeName() const override { return "StoryLogLayer"; }

    // The rows to list, oldest first.
    void setRows(std::vector<StoryHistory::Row> rows) { rows_ = std::move(rows); }
    // Told once when the panel has gone.
    std::function<void()> onClosed;

    void onClose(engine::Ref* sender, engine::ControlEvent event);

    engine::RefPtr<engine::Label> labelTitle;
    engine::RefPtr<engine::UIScrollView> scrollLog;
    engine::RefPtr<engine::ControlButton> btnClose;
    engine::RefPtr<engine::Label> labelEmpty;

protected:
    friend LayoutView;
    StoryLogLayer() = default;
    std::vector<engine::ControlButton*> backButtons() const override { return {btnClose.get()}; }

private:
    void fillList();
    engine::RefPtr<engine::Label> makeLabel(const std::string& text, float width, const engine::Color3B& color) const;

    std::vector<StoryHistory::Row> rows_;
    bool closed_ = false;
};

using StoryLogLayerLoader = ViewLoader<StoryLogLayer, engine::LayerLoader>;

class StoryLogLayerCreator {
public:
    static engine::RefPtr<StoryLogLayer> createLayer(std::vector<StoryHistory::Row> rows);
};
