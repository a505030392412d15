/*
 * Fills one row of a character list with icon, name, unread badge and a one-line preview of the
 * last message, and opens that character's thread when pressed. The mode and character data must
 * be set before the row enters, because onEnter chooses the layout from them. The preview text is
 * not part of that setup: the row's owner supplies it through setLastTalk, which shortens it until
 * the label reports a single line.
 */
#include "Sprite/TalkListBase.h"

#include <cstring>
#include <string>
#include <vector>

#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Scene/TalkScene.h"
#include "engine/scene/TransitionSlideIn.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {
constexpr const char* TalkAtlas = "atlases/Talk/talk.plist";
}

const view::MemberTable<TalkListBase>& TalkListBase::members() {
    static const view::MemberTable<TalkListBase> table = {
        view::member("imgIcon", &TalkListBase::imgIcon),
        view::member("labelName", &TalkListBase::labelName),
        view::member("labelLastTalk", &TalkListBase::labelLastTalk),
        view::member("labelLastTalkDate", &TalkListBase::labelLastTalkDate),
        view::member("imgBadge", &TalkListBase::imgBadge),
        view::member("labelBadge", &TalkListBase::labelBadge),
    };
    return table;
}

const view::ControlSelectorTable<TalkListBase>& TalkListBase::controlSelectors() {
    static const view::ControlSelectorTable<TalkListBase> table = {
        view::selector("onBtn", &TalkListBase::onBtn)};
    return table;
}

// The row keeps its own copy of the character data, which onBtn later hands to the thread.
engine::RefPtr<TalkListBase> TalkListBaseCreator::createUi(int mode, const engine::ValueMap& characterInfo) {
    return view::makeLayer<TalkListBase, TalkListBaseLoader>("TalkListBase", [&](TalkListBase& row) {
        row.mode = mode;
        row.characterInfo = characterInfo;
    });
}

// Runs in full on every entry. That is harmless because it only sets properties of existing labels
// and pictures and adds no children.
void TalkListBase::onEnter() {
    LayoutView::onEnter();
    if (labelName) {
        labelName->setScale(0.7f);
        labelName->setColor(engine::Color3B::black());
        labelName->setString(engine::valueAt(characterInfo, "name").asString());
    }
    if (labelLastTalkDate) {
        labelLastTalkDate->setScale(0.4f);
        labelLastTalkDate->setColor(engine::Color3B::black());
    }
    if (labelLastTalk) {
        // The newest message may be the player's own text, which the bitmap font may not hold.
        if (labelLastTalk->getFontKind() != engine::Label::FontKind::System) {
            // The font is changed here, before a preview is measured in its final look;
            // setLastTalk counts lines with whatever font the label has at that moment.
            labelLastTalk->setSystemFontName("HiraKaku-W3");
            labelLastTalk->setSystemFontSize(22);
        }
        labelLastTalk->setColor(engine::Color3B::black());
    }
    if (labelBadge) labelBadge->setScale(0.46f);

    // Mode 0 is the plain form of the row: the name alone, centred vertically, with preview, date
    // and badge hidden.
    if (mode == 0) {
        if (labelName) labelName->setPositionY(getContentSize().height / 2);
        if (labelLastTalk) labelLastTalk->setVisible(false);
        if (labelLastTalkDate) labelLastTalkDate->setVisible(false);
        if (imgBadge) imgBadge->setVisible(false);
    }

    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(TalkAtlas);
    std::string icon = engine::valueAt(characterInfo, "talkIconPath").asString();
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(icon)) {
        if (imgIcon) imgIcon->setSpriteFrame(frame);
    } else {
        // A missing frame is only logged, and the row keeps the icon picture it already had.
        engine::log("TalkListBase: talkIconPath \"%s\" is not a frame of %s", icon.c_str(), TalkAtlas);
    }

    // Read afresh each time the row enters, so coming back from a thread shows its badge cleared.
    int unread =
        common::DataManager::getInstance().getNotReadCount(engine::valueAt(characterInfo, "id").asInt());
    if (unread < 1) {
        if (imgBadge) imgBadge->setVisible(false);
    } else if (labelBadge) {
        labelBadge->setString(std::to_string(unread));
    }
}

// The scene is replaced, not stacked, so the list does not wait underneath the thread. The local
// reference keeps the new scene alive while the transition is being created.
void TalkListBase::onBtn(engine::Ref*, engine::ControlEvent) {
    common::Sounds::playSE("button");
    auto thread = TalkScene::createScene(characterInfo);
    engine::Director::getInstance().replaceScene(
        engine::TransitionSlideIn::create(0.25f, thread.get(), engine::TransitionSlideIn::From::Right));
}

// Tries the whole text first and returns if it fits. Otherwise it searches for the longest
// beginning that fits together with an ellipsis, using the label itself to measure each attempt.
void TalkListBase::setLastTalk(const std::string& text, const engine::Size& box) {
    if (!labelLastTalk) return;
    std::string line = text;
    // Line breaks become spaces, so the line count below reflects only wrapping at the box width.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    labelLastTalk->setDimensions(box.width, box.height);
    labelLastTalk->setString(line);
    if (labelLastTalk->getStringNumLines() <= 1) return;
    // Where each character starts, so the text is only ever cut between characters.
    std::vector<size_t> starts;
    // In UTF-8 the bytes inside a character have the form 10xxxxxx and are skipped. For "a你b" the
    // starts are 0, 1 and 4.
    for (size_t i = 0; i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) starts.push_back(i);
    // The longest start that still fits one line with the ellipsis.
    size_t lo = 0, hi = starts.size();
    // The cut at lo is taken to fit and the one at hi not to. With 10 characters of which 6 fit,
    // the middles 5, 7 and 6 are tried, leaving lo at 6 and hi at 7, so the first 6 characters are
    // kept.
    while (lo + 1 < hi) {
        size_t mid = (lo + hi) / 2;
        labelLastTalk->setString(line.substr(0, starts[mid]) + "…");
        if (labelLastTalk->getStringNumLines() <= 1)
            lo = mid;
        else
            hi = mid;
    }
    // Punctuation or dots left at the cut would run into the ellipsis.
    std::string kept = line.substr(0, starts[lo]);
    // Lengths are in bytes, so a three-byte mark such as "，" is removed whole: "好的，" becomes "好的"
    // and is shown as "好的…".
    for (const char* tail : {"…", "，", "、", "。", " "})
        while (kept.size() >= std::strlen(tail) && kept.compare(kept.size() - std::strlen(tail), std::string::npos, tail) == 0)
            kept.erase(kept.size() - std::strlen(tail));
    // Set once more because the label still holds the last attempt of the search, which may have
    // been one that was too long.
    labelLastTalk->setString(kept + "…");
}
