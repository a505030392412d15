#include "Sprite/TalkPlayer.h"

#include "Sprite/TalkCharacter.h"

namespace {
constexpr const char* SystemFont = "HiraKaku-W3";
}

const view::MemberTable<TalkPlayer>& TalkPlayer::members() {
    static const view::MemberTable<TalkPlayer> table = {
        view::member("imgBalloon9Sprite", &TalkPlayer::imgBalloon9Sprite),
        view::member("labelContents", &TalkPlayer::labelContents),
    };
    return table;
}

engine::RefPtr<TalkPlayer> TalkPlayerCreator::createUi(const engine::ValueMap& characterInfo,
                                                       const engine::ValueMap& record) {
    return view::makeLayer<TalkPlayer, TalkPlayerLoader>("TalkPlayer", [&](TalkPlayer& cell) {
        cell.characterInfo = characterInfo;
        cell.record = record;
    });
}

void TalkPlayer::onEnter() {
    LayoutView::onEnter();
    if (setUp_) return;  // a cell is set up once, however often it enters the stage
    setUp_ = true;

    if (labelContents) {
        // What the player typed may hold any character; the bitmap font has only those the
        // build collected, so the text is drawn with the system font whatever the layout says.
        if (labelContents->getFontKind() != engine::Label::FontKind::System)
            labelContents->setSystemFontName(SystemFont);
        auto contents = record.find("contents");
        if (contents != record.end()) {
            labelContents->setString(contents->second.asString());
            labelContents->setSystemFontSize(24);
        }
        labelContents->setColor(engine::Color3B::black());
    }
    TalkCharacter::fitBalloon(labelContents, imgBalloon9Sprite, TalkCharacter::WrapWidth);

    auto stamp = record.find("post_timestamp");
    if (stamp == record.end()) return;
    int timestamp = stamp->second.asInt();
    engine::Size balloon = imgBalloon9Sprite ? imgBalloon9Sprite->getPreferredSize() : engine::Size();
    auto time = TalkCharacter::createTimeLabel(timestamp, engine::Vec2(1, 0));
    time->setPosition(-getContentSize().width - balloon.width,
                      time->getContentSize().height * 0.5f - balloon.height);
    addChild(time);
    timeLabel_ = time.get();
    if (readMark_) showReadMark();
}

void TalkPlayer::setReadMark(bool read) {
    if (read == readMark_) return;
    readMark_ = read;
    if (read) {
        showReadMark();
    } else if (engine::Node* mark = getChildByName("kidoku")) {
        mark->removeFromParent();
    }
}

void TalkPlayer::showReadMark() {
    // A post without a time has no place for the mark.
    if (!timeLabel_ || getChildByName("kidoku")) return;
    auto kidoku = engine::Label::createWithSystemFont("已读", SystemFont, 20);
    kidoku->setColor(engine::Color3B::black());
    kidoku->setAnchorPoint(engine::Vec2(1, 0));
    kidoku->setName("kidoku");
    kidoku->setPosition(timeLabel_->getPositionX(), timeLabel_->getPositionY() + 25);
    addChild(kidoku);
}
