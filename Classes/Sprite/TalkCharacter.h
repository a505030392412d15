#pragma once

#include "Common/LayoutView.h"
#include "engine/base/Value.h"
#include "engine/layout/PictureLoaders.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"

// A character's post in the chat: the cell's own picture is the character's icon, beside it
// his name above a balloon that fits the text, and the time at the balloon's foot.
class TalkCharacter : public LayoutView<TalkCharacter, engine::Sprite> {
public:
    // Text wider than this wraps: a player's post at WrapWidth, a character's narrower, so that
    // the time beside his balloon stays on the screen. The balloon is the text plus the padding:
    // room for the tail and a margin on every side.
    static constexpr float WrapWidth = 405;
    static constexpr float CharacterWrapWidth = 360;
    static constexpr float BalloonPaddingX = 44;
    static constexpr float BalloonPaddingY = 28;

    static const view::MemberTable<TalkCharacter>& members();

    void onEnter() override;
    const char* getTypeName() const override { return "TalkCharacter"; }

    // Wraps the label at `wrap` (or fixes it at its natural size below that) and sizes the
    // balloon around it, keeping the label where the layout put it against the balloon's centre
    // (off the tail's side).
    static void fitBalloon(engine::Label* label, engine::Scale9Sprite* balloon, float wrap);
    // The font size of a label in either kind of font.
    static void setFontSize(engine::Label* label, float size);
    // A black "%H:%M" time label of the system font at size 20.
    static engine::RefPtr<engine::Label> createTimeLabel(int timestamp, const engine::Vec2& anchor);

    engine::RefPtr<engine::Scale9Sprite> imgBalloon9Sprite;
    engine::RefPtr<engine::Label> labelName;
    engine::RefPtr<engine::Label> labelContents;

    engine::ValueMap characterInfo;
    engine::ValueMap record;

protected:
    friend LayoutView;
    TalkCharacter() = default;

private:
    bool setUp_ = false;
};

using TalkCharacterLoader = ViewLoader<TalkCharacter, engine::SpriteLoader>;

class TalkCharacterCreator {
public:
    static engine::RefPtr<TalkCharacter> createUi(const engine::ValueMap& characterInfo,
                                                  const engine::ValueMap& record);
};
