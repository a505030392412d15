#pragma once

#include <string>

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"

// The card that ends a date: what the date did to closeness, the closeness now, the date
// count (n/5) and, after the fifth date, the ending reached with its title. It lies over the club
// room the date returns to, above the room's own dialogs (clear bonus, coins, review), which
// follow once it is closed.
class StoryResultDialog : public LayoutView<StoryResultDialog, ModalLayer> {
public:
    struct Result {
        int closenessGiven = 0;  // the change the date's answers made
        int closeness = 0;       // the closeness now, 0..100
        int dateNo = 1;          // the date just played, 1..5
        std::string endingTitle; // after the fifth date; empty: no ending to show
    };

    static const view::MemberTable<StoryResultDialog>& members();
    static const view::ControlSelectorTable<StoryResultDialog>& controlSelectors();
    // The ending title the character table gives the ending text set `key` ("title" of the
    // entry of "endings" whose "enableKey" is the key); empty when it has none.
    static std::string endingTitle(int charaId, const std::string& key);
    // "+5", "-3", "±0".
    static std::string signedChange(int change);

    void onEnter() override;
    bool onTouchBegan(engine::Touch*) override { return true; }
    const char* getTypeName() const override { return "StoryResultDialog"; }
    void onClose(engine::Ref* sender, engine::ControlEvent event);

    engine::RefPtr<engine::Label> labelTitle;
    engine::RefPtr<engine::Label> labelGiven;
    engine::RefPtr<engine::Label> labelTotal;
    engine::RefPtr<engine::Label> labelCount;
    engine::RefPtr<engine::Label> labelEnding;
    engine::RefPtr<engine::ControlButton> btnClose;
    Result result;

protected:
    friend LayoutView;
    StoryResultDialog() = default;
    std::vector<engine::ControlButton*> backButtons() const override { return {btnClose.get()}; }
};

using StoryResultDialogLoader = ViewLoader<StoryResultDialog, engine::LayerLoader>;

class StoryResultDialogCreator {
public:
    static engine::RefPtr<StoryResultDialog> createLayer(const StoryResultDialog::Result& result);
};
