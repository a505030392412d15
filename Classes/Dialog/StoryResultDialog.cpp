/*
 * Fills the card that closes a date from a plain Result. createLayer copies that struct into the
 * dialog while it is being built, onEnter turns its fields into label texts, and onClose takes the
 * card away. The two static helpers use no dialog state, so they work without a dialog on screen.
 */
#include "Dialog/StoryResultDialog.h"

#include "Common/ButtonCaption.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "engine/platform/FileUtils.h"

using engine::valueAt;

const view::MemberTable<StoryResultDialog>& StoryResultDialog::members() {
    static const view::MemberTable<StoryResultDialog> table = {
        view::member("labelTitle", &StoryResultDialog::labelTitle),
        view::member("labelGiven", &StoryResultDialog::labelGiven),
        view::member("labelTotal", &StoryResultDialog::labelTotal),
        view::member("labelCount", &StoryResultDialog::labelCount),
        view::member("labelEnding", &StoryResultDialog::labelEnding),
        view::member("btnClose", &StoryResultDialog::btnClose),
    };
    return table;
}

const view::ControlSelectorTable<StoryResultDialog>& StoryResultDialog::controlSelectors() {
    static const view::ControlSelectorTable<StoryResultDialog> table = {
        view::selector("onClose", &StoryResultDialog::onClose),
    };
    return table;
}

engine::RefPtr<StoryResultDialog> StoryResultDialogCreator::createLayer(const StoryResultDialog::Result& result) {
    return view::makeLayer<StoryResultDialog, StoryResultDialogLoader>(
        "StoryResultDialog", [&](StoryResultDialog& d) { d.result = result; });
}

// Returns the first title, in file order, whose key matches, and skips entries that are not maps.
// An empty key returns before the file is read. The references below point into `table`, so it has
// to outlive them; the title itself leaves as a copy.
std::string StoryResultDialog::endingTitle(int charaId, const std::string& key) {
    if (key.empty()) return {};
    engine::ValueMap table = engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Character.plist");
    const engine::ValueMap& member = valueAt(table, std::to_string(charaId)).asValueMap();
    for (const engine::Value& ending : valueAt(member, "endings").asValueVector()) {
        if (ending.getType() != engine::Value::Type::Map) continue;
        const engine::ValueMap& e = ending.asValueMap();
        if (valueAt(e, "enableKey").asString() == key) return valueAt(e, "title").asString();
    }
    return {};
}

// std::to_string writes a minus sign but never a plus, so only the positive case adds its own.
std::string StoryResultDialog::signedChange(int change) {
    if (change > 0) return "+" + std::to_string(change);
    if (change < 0) return std::to_string(change);
    return "±0";
}

void StoryResultDialog::onEnter() {
    LayoutView::onEnter();
    if (labelGiven) labelGiven->setString("这次约会：亲密度" + signedChange(result.closenessGiven));
    if (labelTotal) labelTotal->setString("现在的亲密度：" + std::to_string(result.closeness) + "%");
    if (labelCount)
        labelCount->setString("约会次数：" + std::to_string(result.dateNo) + "/" +
                              std::to_string(common::DataManager::Dates));
    // Without a title the text would read 结局：「」, so the label is hidden then.
    if (labelEnding) {
        labelEnding->setVisible(!result.endingTitle.empty());
        labelEnding->setString("结局：「" + result.endingTitle + "」");
    }
    common::setButtonCaption(btnClose, "继续");
}

void StoryResultDialog::onClose(engine::Ref*, engine::ControlEvent) {
    // Taps that arrive before the dialog is ready are dropped without a sound.
    if (!isReady()) return;
    common::Sounds::playSE("ok");
    if (btnClose) btnClose->setEnabled(false);
    hide();
}
