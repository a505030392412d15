#pragma once

#include "Common/LayoutView.h"
#include "engine/base/Value.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Layer.h"

class HeaderLayer;

// The profile page of one member, opened over the club room: his names, profile texts and
// line, a gallery of standing pictures that open with his stories, one button per ending whose
// still can be viewed once that ending has been played, and the present and reset buttons.
// What is open is decided when the page enters the stage.
class CharacterDetailLayer : public LayoutView<CharacterDetailLayer, engine::Layer>, public engine::BackKeyHandler {
public:
    static const view::MemberTable<CharacterDetailLayer>& members();
    static const view::ControlSelectorTable<CharacterDetailLayer>& controlSelectors();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    const char* getTypeName() const override { return "CharacterDetailLayer"; }
    // The help pages open over the profile close first, by the header's toggle; otherwise the
    // key goes on to the room, whose back button closes the profile.
    bool onBackKey() override;

    void onCharaChange(engine::Ref* sender, engine::ControlEvent event);
    void onCharaPresent(engine::Ref* sender, engine::ControlEvent event);
    void onCharaReset(engine::Ref* sender, engine::ControlEvent event);
    // Attached by code to every ending button, whose name is the still's image path.
    void onEndingStill(engine::Ref* sender, engine::ControlEvent event);
    // On "character_detail_help_switch": the help pages open or close.
    void helpSwitchCallback(engine::Ref* object);

    // Whether a gallery entry is open: its story has been opened at least "count" times.
    static bool isPictureUnlocked(int charaId, const engine::ValueMap& picture);

    engine::RefPtr<engine::ControlButton> buttonCharaChange;
    engine::RefPtr<engine::ControlButton> buttonCharaReset;
    engine::RefPtr<engine::ControlButton> buttonCharaPresent;
    engine::RefPtr<engine::Node> stilButtons;
    engine::RefPtr<engine::Label> nameLabel;
    engine::RefPtr<engine::Label> romanNameLabel;
    engine::RefPtr<engine::Label> profileLabel;
    engine::RefPtr<engine::Label> descriptionLabel;
    engine::RefPtr<engine::Node> serifPosition;
    engine::RefPtr<engine::Node> standingPictures;
    engine::RefPtr<engine::Node> standPicturePoints;
    engine::RefPtr<engine::Sprite> imgHelp;

    int charaId = 0;
    engine::ValueMap characterInfo;
    int pictureIndex = 1;
    // The row of page dots under the gallery; made when the page enters the stage.
    engine::RefPtr<engine::Node> pagePoints;

protected:
    friend LayoutView;
    CharacterDetailLayer();

private:
    void setUpTexts();
    void setUpGallery();
    void setUpEndings();
    // The present, reset and ending buttons answer only after the tutorial, with the help shut.
    bool acceptsProfileButtons() const;
    bool isHelpShown() const;
    // The header bar of the screen this page lies on; null when there is none.
    HeaderLayer* findHeader() const;
    void showHeaderHelpButton(bool shown) const;

    bool built_ = false;
    // Takes every touch that none of the page's own buttons takes, so nothing of the room
    // beneath the open page answers; the header and the footer lie above it and keep theirs.
    engine::RefPtr<engine::TouchListener> blocker_;
};

using CharacterDetailLayerLoader = ViewLoader<CharacterDetailLayer, engine::LayerLoader>;

class CharacterDetailLayerCreator {
public:
    // The page of member `charaId`, with his entry of "gameInfos/Character.plist".
    static engine::RefPtr<CharacterDetailLayer> createLayer(int charaId);
};
