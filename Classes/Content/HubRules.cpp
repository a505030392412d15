/*
 * Checks the menu, tutorial and help tables, both for their own shape and against the screens that
 * use them. The menu and help checks work in two directions: first the entries are walked, then
 * the buttons of the layout, whose tags must be found as keys in the table. Those buttons come
 * from the layouts that LayoutRules::checkView stores in the context, so it has to run first;
 * without a layout the second half finds no buttons and adds nothing. The tutorial check takes its
 * arrow names from the view registry instead.
 */
#include "Content/HubRules.h"

#include <cctype>

#include "Common/ViewRegistry.h"
#include "Content/TableEntry.h"

namespace content {

namespace {

const char* const MenuTable = "gameInfos/Menu.plist";
const char* const TutorialTable = "gameInfos/Tutorial.plist";
const char* const HelpTable = "gameInfos/Help.plist";
const char* const MenuAtlas = "atlases/Menu/menu.plist";
// The menu's unlock rules exist for these buttons only.
const int UnlockableMenuTags[] = {7, 8};
// The screens move the tutorial on by step number up to this one (the menu's gate of step 8).
constexpr int LastNumberedTutorialStep = 8;

// The children of a layout member, or none when the layout or the member is missing.
std::vector<engine::Node*> childrenOf(const ContentContext& context, const std::string& view,
                                      const std::string& member) {
    // The result holds plain pointers to direct children, not to deeper nodes. The layout tree
    // owns them, so they are good only while the context keeps that layout.
    std::vector<engine::Node*> out;
    const ReadLayout* layout = context.layout(view);
    engine::Node* node = layout ? findMember(layout->root.get(), member) : nullptr;
    if (node)
        for (const auto& child : node->getChildren()) out.push_back(child.get());
    return out;
}

}  // namespace

void HubRules::check(ContentContext& context) {
    checkMenu(context);
    checkTutorial(context);
    checkHelp(context);
}

void HubRules::checkMenu(ContentContext& context) {
    const engine::Value* root = context.files.table(MenuTable, engine::Value::Type::Map);
    if (!root) return;
    TableEntry table(context.report, MenuTable, "", *root);
    for (const auto& [key, v] : table.map()) {
        (void)v;
        // Keys are text in the table but tags are numbers on the buttons; the conversion here lets
        // the unlock test below compare numbers.
        int tag = TableEntry::decimalKey(key);
        if (tag < 1) {
            table.problem(key, "is not a button tag: the menu is keyed by the tags of its buttons");
            continue;
        }
        TableEntry entry = table.child(key);
        if (!entry.isMap()) {
            table.problem(key, "is " + TableEntry::typeName(entry.value()) + ", expected a dictionary");
            continue;
        }
        entry.string("name");
        // An entry without this key is finished: the unlock picture is wanted only for a button
        // that can be locked.
        if (!entry.has("enableCheckKey")) continue;
        bool unlockable = false;
        // An enableCheckKey in entry "7" passes, while one in entry "3" is reported, because no
        // rule would ever unlock that button.
        for (int t : UnlockableMenuTags) unlockable = unlockable || t == tag;
        if (!unlockable)
            entry.problem("enableCheckKey",
                          "locks button " + key + " for good: only buttons 7 and 8 have unlock rules");
        // Runs even after the problem above, so the author sees both faults of an entry in one
        // pass.
        if (auto frame = entry.string("enableSpriteFramePath"))
            context.files.checkFrame(MenuTable, entry.pathOf("enableSpriteFramePath"), *frame, {MenuAtlas});
    }
    // Every button of the menu takes its caption from the entry of its tag.
    const std::string layout = "layouts/MenuScene.json";
    for (engine::Node* button : childrenOf(context, "MenuScene", "menus")) {
        std::string tag = std::to_string(button->getTag());
        // Tested before the lookup, so a button without a usable tag is reported against the
        // layout. A button with tag 9 and no entry "9" is reported against the table instead, as
        // that is where the caption is missing.
        if (button->getTag() < 1)
            context.report.add(layout, "member/menus",
                               "has a button without a tag; the tag says what it opens");
        else if (engine::valueAt(table.map(), tag).isNull())
            table.problem(tag, "missing: the menu layout has a button with tag " + tag);
    }
}

// Derives the names from the overlay's registered members, so adding an arrow member there makes
// its name valid in the table without a change here.
std::vector<std::string> HubRules::tutorialArrows() {
    std::vector<std::string> arrows;
    const common::ViewInfo* overlay = common::ViewRegistry::find("TutorialLayer");
    if (!overlay) return arrows;
    const std::string prefix = "arrow";
    for (const auto& m : overlay->members) {
        // A member named just "arrow" is skipped by the length test, so the name cut out below has
        // at least one character and name[0] exists.
        if (m.name.size() <= prefix.size() || m.name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string name = m.name.substr(prefix.size());
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char can hold.
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        arrows.push_back(name);
    }
    return arrows;
}

void HubRules::checkTutorial(ContentContext& context) {
    const engine::Value* root = context.files.table(TutorialTable, engine::Value::Type::Map);
    if (!root) return;
    TableEntry table(context.report, TutorialTable, "", *root);
    std::vector<int> steps = table.numbered(table.map(), "the tutorial steps");
    // More than 8 steps are accepted; a table of 7 is reported, as the screens would move on to a
    // step that is not there.
    if (table.map().size() < LastNumberedTutorialStep)
        table.problem("", "has " + std::to_string(table.map().size()) +
                              " steps; the screens move through steps 1 to " +
                              std::to_string(LastNumberedTutorialStep) + " by number");
    std::vector<std::string> arrows = tutorialArrows();
    for (int step : steps) {
        // The step number is turned back into its key, so step 3 is read from entry "3".
        TableEntry entry = table.child(std::to_string(step));
        if (!entry.isMap()) {
            entry.problem("", "is " + TableEntry::typeName(entry.value()) + ", expected a dictionary");
            continue;
        }
        // Every step tells the player what to do; without its text the box stays hidden.
        entry.string("text");
        // The box is 200 units tall and must stay on the shortest screen (1136 units).
        entry.numberIn("boxTop", 0, 936, "the units from the top of the screen to the message box",
                       Need::Optional);
        auto arrow = entry.string("arrow", Need::Optional);
        // With no arrow names to compare with, the test is skipped; otherwise an unregistered
        // overlay would make every arrow in the table look wrong.
        if (arrow && !arrows.empty()) {
            bool known = false;
            // The comparison is exact and case counts, so a name has to start with the small
            // letter that tutorialArrows() gives it.
            for (const auto& a : arrows) known = known || a == *arrow;
            if (!known) entry.problem("arrow", "names no arrow of the overlay: one of " + listOf(arrows));
        }
    }
}

void HubRules::checkHelp(ContentContext& context) {
    const engine::Value* root = context.files.table(HelpTable, engine::Value::Type::Map);
    if (!root) return;
    TableEntry table(context.report, HelpTable, "", *root);
    for (const auto& [key, v] : table.map()) {
        (void)v;
        // A bad key ends the work on its entry, so its name and description are not checked until
        // the key is put right.
        if (TableEntry::decimalKey(key) < 1) {
            table.problem(key, "is not a button tag: the help topics are keyed by the tags of their buttons");
            continue;
        }
        TableEntry entry = table.child(key);
        if (!entry.isMap()) {
            entry.problem("", "is " + TableEntry::typeName(entry.value()) + ", expected a dictionary");
            continue;
        }
        entry.string("name");
        entry.string("description");
    }
    // Each topic button needs its entry and a selected twin of the same tag.
    const std::string layout = "layouts/HelpScene.json";
    // Collected once before the loop, since each topic button is compared with the whole list.
    std::vector<engine::Node*> twins = childrenOf(context, "HelpScene", "selectedMenus");
    for (engine::Node* button : childrenOf(context, "HelpScene", "menus")) {
        std::string tag = std::to_string(button->getTag());
        if (engine::valueAt(table.map(), tag).isNull())
            table.problem(tag, "missing: the help layout has a topic button with tag " + tag);
        bool twin = false;
        // Twins are matched by tag alone, so their order in the layout does not matter. A topic
        // button with tag 4 needs some node with tag 4 among the selected ones.
        for (engine::Node* t : twins) twin = twin || t->getTag() == button->getTag();
        if (!twin)
            context.report.add(layout, "member/selectedMenus",
                               "has no twin with tag " + tag + " for the topic button of that tag");
    }
}

}  // namespace content
