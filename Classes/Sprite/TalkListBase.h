#pragma once

#include "Common/LayoutView.h"
#include "engine/base/Value.h"
#include "engine/layout/PictureLoaders.h"
#include "engine/nodes/Sprite.h"

// One row of the chat thread list: the character's icon and name and, in the talk tab, the
// newest message, its time and the unread badge. The whole row is a button into the thread.
class TalkListBase : public LayoutView<TalkListBase, engine::Sprite> {
public:
    static const view::MemberTable<TalkListBase>& members();
    static const view::ControlSelectorTable<TalkListBase>& controlSelectors();

    void onEnter() override;
    void onBtn(engine::Ref* sender, engine::ControlEvent event);
    // The newest message on one line of the row's box (width x height): a longer one is cut
    // and ends with "…"; line breaks read as spaces.
    void setLastTalk(const std::string& text, const engine::Size& box);
    const char* getTypeName() const override { return "TalkListBase"; }

    engine::RefPtr<engine::Sprite> imgIcon;
    engine::RefPtr<engine::Label> labelName;
    engine::RefPtr<engine::Label> labelLastTalk;
    engine::RefPtr<engine::Label> labelLastTalkDate;
    engine::RefPtr<engine::Sprite> imgBadge;
    engine::RefPtr<engine::Label> labelBadge;

    // 0: friends tab (names only), 1: talk tab.
    int mode = 1;
    engine::ValueMap characterInfo;

protected:
    friend LayoutView;
    TalkListBase() = default;
};

using TalkListBaseLoader = ViewLoader<TalkListBase, engine::SpriteLoader>;

class TalkListBaseCreator {
public:
    static engine::RefPtr<TalkListBase> createUi(int mode, const engine::ValueMap& characterInfo);
};
