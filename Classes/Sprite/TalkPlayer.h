#pragma once

#include "Common/LayoutView.h"
#include "engine/base/Value.h"
#include "engine/layout/PictureLoaders.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"

// The player's post in the chat: a balloon hanging to the left of the cell's position, the
// time at its foot and "已读" above the time once the thread says the character has answered.
class TalkPlayer : public LayoutView<TalkPlayer, engine::Sprite> {
public:
    static const view::MemberTable<TalkPlayer>& members();

    void onEnter() override;
    const char* getTypeName() const override { return "TalkPlayer"; }

    // The read mark, shown above the time (at once, or when the cell is set up). The thread
    // decides it: a post is read once a character post follows it.
    void setReadMark(bool read);
    bool hasReadMark() const { return readMark_; }

    engine::RefPtr<engine::Scale9Sprite> imgBalloon9Sprite;
    engine::RefPtr<engine::Label> labelContents;

    engine::ValueMap characterInfo;
    engine::ValueMap record;

protected:
    friend LayoutView;
    TalkPlayer() = default;

private:
    void showReadMark();

    bool setUp_ = false;
    bool readMark_ = false;
    engine::Node* timeLabel_ = nullptr;  // a child of this cell
};

using TalkPlayerLoader = ViewLoader<TalkPlayer, engine::SpriteLoader>;

class TalkPlayerCreator {
public:
    static engine::RefPtr<TalkPlayer> createUi(const engine::ValueMap& characterInfo,
                                               const engine::ValueMap& record);
};
