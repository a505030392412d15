/*
 * Fills in the parts shared by the item dialogs, working on raw pointers it neither owns nor keeps
 * beyond the call. A dialog builds the struct on the spot in onEnter, passing null for a part it
 * does not have.
 */
#include "Dialog/ItemDialogLook.h"

#include "Common/ButtonCaption.h"
#include "Common/ItemTable.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

void ItemDialogLook::show(const engine::ValueMap& item, const std::string& question,
                          Question placement) const {
    if (labelItemName) {
        labelItemName->setScale(0.6f);
        labelItemName->setColor(engine::Color3B::black());
        labelItemName->setString(common::ItemTable::value(item, "name").asString());
    }
    if (labelText) {
        labelText->setScale(0.5f);
        labelText->setColor(engine::Color3B::black());
        labelText->setString(question);
        // AsLaidOut sets nothing, so the alignment the label already has stays in force.
        if (placement == Question::Centred)
            labelText->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    }
    if (imgItem) imgItem->setTexture(common::ItemTable::value(item, "imgDialogPath").asString());
    common::setButtonCaption(btnYes, "是");
    common::setButtonCaption(btnNo, "否");
}
