/*
 * Turns a character's data and one message record into a chat cell: icon, name, text in a fitted
 * balloon, and time. The steps in onEnter build on each other, since the balloon is sized from the
 * finished text and the time is placed from the finished icon and balloon. Balloon fitting, font
 * sizing and the time label are static helpers that use no cell state, so other chat cells can
 * share them.
 */
#include "Sprite/TalkCharacter.h"

#include <string>

#include "Common/CommFunc.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {
constexpr const char* TalkAtlas = "atlases/Talk/talk.plist";
constexpr const char* SystemFont = "HiraKaku-W3";
}  // namespace

const view::MemberTable<TalkCharacter>& TalkCharacter::members() {
    static const view::MemberTable<TalkCharacter> table = {
        view::member("imgBalloon9Sprite", &TalkCharacter::imgBalloon9Sprite),
        view::member("labelName", &TalkCharacter::labelName),
        view::member("labelContents", &TalkCharacter::labelContents),
    };
    return table;
}

// Both maps are copied into the cell before it enters the stage, because onEnter reads them only
// on the first entry; changing them later does not update the cell.
engine::RefPtr<TalkCharacter> TalkCharacterCreator::createUi(const engine::ValueMap& characterInfo,
                                                             const engine::ValueMap& record) {
    return view::makeLayer<TalkCharacter, TalkCharacterLoader>("TalkCharacter", [&](TalkCharacter& cell) {
        cell.characterInfo = characterInfo;
        cell.record = record;
    });
}

// The two kinds of font have separate size setters, so the kind is asked first; a null label is
// ignored.
void TalkCharacter::setFontSize(engine::Label* label, float size) {
    if (!label) return;
    if (label->getFontKind() == engine::Label::FontKind::Bitmap)
        label->setBitmapFontSize(size);
    else
        label->setSystemFontSize(size);
}

// Works in three steps: remember the label's offset, measure and wrap the text, then resize the
// balloon and put the label back. Without a balloon only the wrapping is done.
void TalkCharacter::fitBalloon(engine::Label* label, engine::Scale9Sprite* balloon, float wrap) {
    if (!label) return;
    // A label inside the balloon keeps its offset from the balloon's centre as the balloon grows.
    bool inBalloon = balloon && label->getParent() == balloon;
    engine::Vec2 offset;
    // Worked example: in a balloon of 100 by 60 a label at (55, 30) has the offset (5, 0). Text of
    // 156 by 52 makes the balloon 200 by 80, and the label moves to (105, 40), still 5 right of
    // the centre.
    if (inBalloon) {
        const engine::Size& before = balloon->getContentSize();
        offset = label->getPosition() - engine::Vec2(before.width / 2, before.height / 2);
    }
    // Lifts any earlier size limit, so the width measured next is that of the unwrapped text.
    label->setDimensions(0, 0);
    engine::Size natural = label->getContentSize();
    if (natural.width < wrap)
        label->setDimensions(natural.width, natural.height);
    else
        label->setDimensions(wrap, 0);  // the height follows the wrapped lines
    if (!balloon) return;
    const engine::Size& text = label->getContentSize();
    balloon->setPreferredSize(engine::Size(text.width + BalloonPaddingX, text.height + BalloonPaddingY));
    if (inBalloon) {
        const engine::Size& after = balloon->getContentSize();
        label->setPosition(engine::Vec2(after.width / 2, after.height / 2) + offset);
    }
}

engine::RefPtr<engine::Label> TalkCharacter::createTimeLabel(int timestamp, const engine::Vec2& anchor) {
    auto label = engine::Label::createWithSystemFont(
        common::CommFunc::formatUnixtime(timestamp, "%H:%M"), SystemFont, 20, engine::Size(),
        engine::TextHAlignment::Left, engine::TextVAlignment::Bottom);
    label->setColor(engine::Color3B::black());
    label->setAnchorPoint(anchor);
    label->setName("labelTime");
    return label;
}

// The guard matters because the time label is added as a new child; running the setup on each
// entry would stack up copies.
void TalkCharacter::onEnter() {
    LayoutView::onEnter();
    if (setUp_) return;  // a cell is set up once, however often it enters the stage
    setUp_ = true;

    // The atlas has to be in the cache before the icon is looked up by name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(TalkAtlas);
    std::string icon = engine::valueAt(characterInfo, "talkIconPath").asString();
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(icon))
        setSpriteFrame(frame);
    else
        engine::log("TalkCharacter: talkIconPath \"%s\" is not a frame of %s", icon.c_str(), TalkAtlas);

    if (labelName) {
        labelName->setString(engine::valueAt(characterInfo, "name").asString());
        setFontSize(labelName, 23);
    }
    if (labelContents) {
        labelContents->setString(engine::valueAt(record, "contents").asString());
        setFontSize(labelContents, 23);
        labelContents->setColor(engine::Color3B::black());
    }
    fitBalloon(labelContents, imgBalloon9Sprite, CharacterWrapWidth);

    // Measured only now, since the icon frame and fitBalloon above may have changed both sizes. A
    // missing balloon counts as zero, which puts the time next to the icon.
    engine::Size iconSize = getContentSize();
    engine::Size balloon = imgBalloon9Sprite ? imgBalloon9Sprite->getPreferredSize() : engine::Size();
    auto time = createTimeLabel(engine::valueAt(record, "post_timestamp").asInt(), engine::Vec2(0, 0));
    // The anchor is the lower left corner, so this is where the text begins. An 80 by 80 icon and
    // a 200 by 60 balloon give x = 80 + 200 + 25 = 305 and y = 40 - 60 = -20.
    time->setPosition(iconSize.width + balloon.width + 25, iconSize.height * 0.5f - balloon.height);
    addChild(time);
}
