#pragma once

#include <string>
#include <vector>

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"
#include "engine/base/Value.h"

// The one data-driven pop-up for confirmations and notices: its text, its buttons and the
// notification it posts on Yes come from "gameInfos/CommonDialog.plist"; a few kinds add
// decorations and effects of their own (date requests, review reward, house ads).
class CommonDialog : public LayoutView<CommonDialog, ModalLayer> {
public:
    // What the dialog is for; set by the factory, and on entering 2 may become 3 and 5 become 6.
    enum Kind {
        KindPlain = 0,
        KindWantDate = 2,
        KindWantDateResume = 3,
        KindResetCharacter = 4,
        KindReview = 5,
        KindReviewGrant = 6,
        KindHouseAd = 7,
    };

    static const view::MemberTable<CommonDialog>& members();
    static const view::ControlSelectorTable<CommonDialog>& controlSelectors();

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch*) override { return true; }
    const char* getTypeName() const override { return "CommonDialog"; }

    void onYes(engine::Ref* sender, engine::ControlEvent event);
    void onNo(engine::Ref* sender, engine::ControlEvent event);
    // Captions the button (bitmap font, black, centred) and makes it visible.
    void setBtn(engine::ControlButton* button, const std::string& caption);
    // On "screen_shot_image_finish": the share sheet has closed.
    void finishScreenShotSave(engine::Ref* object);

    // "%s" in `text` replaced by the arguments in order ("%%" is a percent sign); any other
    // directive is left as it stands, so a content text can never read past its arguments.
    static std::string formatText(const std::string& text, const std::vector<std::string>& args);
    // The nine items the first date of the tutorial leaves in the player's hands.
    static const std::vector<std::string>& tutorialGifts();

    engine::RefPtr<engine::Sprite> imgFrame;
    engine::RefPtr<engine::Label> labelText;
    engine::RefPtr<engine::ControlButton> btnYes;
    engine::RefPtr<engine::ControlButton> btnNo;
    engine::RefPtr<engine::ControlButton> btnYesCenter;
    engine::RefPtr<engine::ControlButton> btnClose;
    engine::RefPtr<engine::Sprite> imgLine;
    engine::RefPtr<engine::LayerColor> layerBg;

    int kind = KindPlain;
    std::string key;
    engine::ValueMap dialogDictionary;
    engine::ValueMap characterEntry;
    int needMoney = 0;
    int storyNo = 0;
    bool halfPrice = false;
    int houseAdNo = 1;
    engine::ValueMap houseAdEntry;

protected:
    friend LayoutView;
    // No, else Close: never Yes, which may charge or start something.
    std::vector<engine::ControlButton*> backButtons() const override { return {btnNo.get(), btnClose.get()}; }
    CommonDialog() = default;

private:
    void setUpByKind();
    void setText(const std::string& text);
    // The date offer: resumed, too dear, or offered (with the half-price mark).
    void setUpDate(const engine::ValueMap& dialogs);
    void addHalfPriceMark();
    // The review prompt, with the reward while it has not been paid and the build allows it.
    void setUpReview(const engine::ValueMap& dialogs);
    void setUpHouseAd(const engine::ValueMap& dialogs);
    void useDictionary(const engine::ValueMap& dialogs, const std::string& name);
    void addCaption(const std::string& text, float scale, float y);
    void addTutorialArrow();
    void setUpButtons();
    std::vector<engine::ControlButton*> buttons() const;
    void disableAnswerButtons();

    bool setUp_ = false;
};

using CommonDialogLoader = ViewLoader<CommonDialog, engine::LayerLoader>;

class CommonDialogCreator {
public:
    // A plain notice or confirmation named by its entry of "gameInfos/CommonDialog.plist".
    static engine::RefPtr<CommonDialog> createLayer(const std::string& key);
    // The date request: resume, not enough money, or the price and the character's name.
    static engine::RefPtr<CommonDialog> createWantDate(const engine::ValueMap& characterEntry, int needMoney,
                                                       int storyNo, bool halfPrice);
    static engine::RefPtr<CommonDialog> createResetCharacter(const engine::ValueMap& characterEntry);
    // The review request, with the money reward while it has not been granted.
    static engine::RefPtr<CommonDialog> createReview();
    static engine::RefPtr<CommonDialog> createHouseAd(int houseAdNo);
    // Shown while the host's share sheet is open; its background is fully transparent.
    static engine::RefPtr<CommonDialog> createScreenShotWait();
};
