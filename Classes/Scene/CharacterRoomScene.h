#pragma once

#include <map>
#include <optional>

#include "Common/LayoutView.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

class CommonDialog;
class FooterMenuLayer;
class HeaderLayer;

// The club room where the five members stand. The player picks one, opens his profile and
// from it asks for the next paid date; the room prices it, resets a member on request, and on
// return from a story grants the clear bonus and the ending coins or asks for a review.
class CharacterRoomScene : public LayoutView<CharacterRoomScene, engine::Layer>, public engine::BackKeyHandler {
public:
    static engine::RefPtr<engine::Scene> createScene();
    // The room entered after an ending of `chara`: the clear bonus and the ending coins follow.
    static engine::RefPtr<engine::Scene> createSceneRefererEnding(int chara);
    // The room entered after the third date: the review request follows.
    static engine::RefPtr<engine::Scene> createSceneShowReviewDialog();

    static const view::MemberTable<CharacterRoomScene>& members();
    static const view::ControlSelectorTable<CharacterRoomScene>& controlSelectors();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    const char* getTypeName() const override { return "CharacterRoomScene"; }
    // The footer's left button: closes the profile, else back to the menu (not in the tutorial).
    bool onBackKey() override;

    void onCharacter(engine::Ref* sender, engine::ControlEvent event);
    void onMenu(engine::Ref* sender, engine::ControlEvent event);
    // Every member back at his place, without highlight or name plate; nobody selected.
    void resetSelected();

    void footerButtonRightCallback(engine::Ref* sender);
    void footerButtonLeftCallback(engine::Ref* sender);
    // On "wantDate": the date was confirmed (and paid); the story starts.
    void startStoryCallback(engine::Ref* sender);
    // On "resetCharacter": the member's dates start again from the first, closeness at 0.
    void resetCharacterCallback(engine::Ref* sender);
    // On "review_grant": after 0.5 s the money shows and the thanks open.
    void reviewGrantCallback(engine::Ref* sender);

    // The money date `storyNo` of the member costs: his "needMoney" under the number, or for
    // "auto" the top-level table's price for `playCount` (its "over" when the count is not
    // listed), halved once his set has been cleared. Nothing (and a log line naming the key)
    // when the table has no price for it.
    static std::optional<int> datePrice(const engine::ValueMap& table, const engine::ValueMap& entry,
                                        int storyNo, int playCount, int clearCount);
    // Whether member 5 may stand in the room: members 1 to 4 have each opened their fifth date.
    static bool isHiddenCharacterUnlocked();

    engine::RefPtr<engine::Sprite> imgBg;
    engine::RefPtr<engine::Node> characters;
    engine::RefPtr<engine::Node> detailDialogNode;
    engine::RefPtr<engine::Label> labelTalkBadge;
    engine::RefPtr<engine::Sprite> imgTalkBadge;

    int selectedCharacter = 0;
    engine::ValueMap characterTable;
    engine::RefPtr<HeaderLayer> headerLayer;
    engine::RefPtr<FooterMenuLayer> footerMenuLayer;
    int endingReferer = 0;
    bool showReviewDialog = false;
    // The z-order each member's node returns to when he is no longer selected.
    std::map<int, int> homeZOrders;

protected:
    friend LayoutView;
    CharacterRoomScene() = default;

private:
    static engine::RefPtr<engine::Scene> makeScene(int referer, bool review);
    bool isDetailOpen() const;
    engine::Node* characterNode(int chara) const;
    const engine::ValueMap* characterEntry(int chara) const;
    void setUpCharacters();
    void setUpBadge();
    void lockCharactersForTutorial();
    // Brings the member forward, shows his highlight, name plate and closeness, and the footer's
    // right button.
    void selectCharacter(engine::Node* node);
    void showRewardsOrReview();
    void askForDate();
    // A date paid inside the tutorial posts no notice; it starts once the gift has been closed.
    void watchTutorialDate(engine::RefPtr<CommonDialog> request);

    // Where each name plate sits, so a plate interrupted in its jump can be put back.
    std::map<int, engine::Vec2> platePositions_;
    bool entered_ = false;
    bool rewardsShown_ = false;
};

using CharacterRoomSceneLoader = ViewLoader<CharacterRoomScene, engine::LayerLoader>;
