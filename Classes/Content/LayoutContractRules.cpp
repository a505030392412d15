/*
 * Checks the nodes that code looks up by tag in the menu, chat list, coin dialog, club room, job
 * screen and story layouts. The layouts are those LayoutRules::checkView has stored in the
 * context, so that check must run first. A parent node that cannot be found ends its check
 * silently, while a missing or wrong child is reported under the parent's member path. Answer
 * buttons are followed from tag 1 up to the first tag that is not there, so their number is not
 * judged here.
 */
#include "Content/LayoutContractRules.h"

#include <string>

#include "engine/nodes/Label.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/MenuItem.h"

namespace content {

namespace {

// True for T and for classes derived from it, and false for null. The callers rely on the latter:
// they pass the result of getChildByTag straight in, and a missing child then counts as a wrong
// one.
template <typename T>
bool is(const engine::Node* node) {
    return dynamic_cast<const T*>(node) != nullptr;
}

// The member's node in the class's layout, or null when the layout or member is missing (both
// reported by the layout's own check).
engine::Node* member(const ContentContext& context, const std::string& view, const std::string& name) {
    const ReadLayout* layout = context.layout(view);
    return layout ? findMember(layout->root.get(), name) : nullptr;
}

// Children tagged 1 … count of a member, each of the kind T.
template <typename T>
void requireTagged(ContentContext& context, const std::string& view, const std::string& name, int count,
                   const char* kind, const std::string& why) {
    engine::Node* node = member(context, view, name);
    if (!node) return;
    const std::string file = "layouts/" + view + ".json";
    // Tags above the count are not looked at, so a layout may hold further children. With a count
    // of 4, tags 1 to 4 must exist and a child with tag 5 is ignored.
    for (int tag = 1; tag <= count; ++tag) {
        engine::Node* child = node->getChildByTag(tag);
        // The null test has to come first, because the message of the second branch asks the child
        // for its type name.
        if (!child)
            context.report.add(file, "member/" + name,
                               "has no child with tag " + std::to_string(tag) + ": " + why);
        else if (!is<T>(child))
            context.report.add(file, "member/" + name,
                               "has a " + std::string(child->getTypeName()) + " with tag " +
                                   std::to_string(tag) + "; it must be a " + kind);
    }
}

void checkRoomMembers(ContentContext& context) {
    engine::Node* characters = member(context, "CharacterRoomScene", "characters");
    if (!characters) return;
    const std::string file = "layouts/CharacterRoomScene.json";
    // The member id is also the tag of the member's node, so id 3 is looked up as tag 3 and
    // reported under "member/characters/3".
    for (int id = 1; id <= 5; ++id) {
        const std::string path = "member/characters/" + std::to_string(id);
        engine::Node* node = characters->getChildByTag(id);
        if (!node) {
            context.report.add(file, "member/characters",
                               "has no child with tag " + std::to_string(id) + ": member " +
                                   std::to_string(id) + " stands in the room as that node");
            // Without the node there is nothing to search for plate, highlight or button; the next
            // member is still checked.
            continue;
        }
        // The plate itself may be of any kind; only its child with tag 1 has to be a Label. The
        // null test stops the expression before a missing plate is asked for that child.
        engine::Node* plate = node->getChildByTag(1);
        if (!plate || !is<engine::Label>(plate->getChildByTag(1)))
            context.report.add(file, path, "needs a name plate with tag 1 holding a Label with tag 1");
        if (!node->getChildByTag(2)) context.report.add(file, path, "needs a selection highlight with tag 2");
        // Covers both a missing child and one of another kind, since a null node fails the type
        // test as well.
        if (!is<engine::ControlButton>(node->getChildByTag(10)))
            context.report.add(file, path,
                               "needs a ControlButton with tag 10 (the member's button, \"onCharacter\")");
    }
}

// Exactly one of the two place buttons steps forward, the one with tag 1.
void checkPlaceButtons(ContentContext& context) {
    engine::Node* back = member(context, "TrainingScene", "btnBack");
    engine::Node* next = member(context, "TrainingScene", "btnNext");
    if (!back || !next) return;
    // Each comparison adds 0 or 1. Tags 2 and 1 give 1 and pass; two other tags give 0 and two
    // tags of 1 give 2, which the message below tells apart.
    int forward = (back->getTag() == 1) + (next->getTag() == 1);
    if (forward != 1)
        context.report.add("layouts/TrainingScene.json", "member/btnNext",
                           forward == 0 ? "neither btnBack nor btnNext has tag 1: no button steps forward"
                                        : "btnBack and btnNext both have tag 1: no button steps back");
}

}  // namespace

void LayoutContractRules::check(ContentContext& context) {
    requireTagged<engine::ControlButton>(context, "MenuScene", "menus", 10, "ControlButton",
                                         "the menu opens a screen for each of the tags 1 to 10");
    requireTagged<engine::MenuItem>(context, "TalkListScene", "menus", 4, "menu item (\"MenuItemImage\")",
                                    "the chat list's tabs, share and back are the items 1 to 4");
    // Any node satisfies engine::Node, so for the titles only the presence of tags 1 to 3 is
    // really tested.
    requireTagged<engine::Node>(
        context, "CoinDialog", "titles", 3, "node",
        "the coin dialog shows the title of its grant (1 video, 2 story clear, 3 daily)");
    checkRoomMembers(context);
    checkPlaceButtons(context);
    // Answer i is the ControlButton with tag i; how many the stories need is checked with them.
    if (engine::Node* frame = member(context, "StoryScene", "frameChoice"))
        for (int tag = 1; engine::Node* button = frame->getChildByTag(tag); ++tag)
            if (!is<engine::ControlButton>(button))
                context.report.add("layouts/StoryScene.json", "member/frameChoice",
                                   "has a " + std::string(button->getTypeName()) + " with tag " +
                                       std::to_string(tag) + "; the answer buttons are ControlButtons");
}

}  // namespace content
