/*
 * Breaks layout files and compares the problem lines the layout checker gives for them with the
 * expected file, key path and message. A layout starts as a small hand-written dialog or a shipped
 * scene, is edited as a JSON tree and is written to the overlay, where the checker finds it. The
 * write therefore has to come before the check. The first four tests check a single view; the last
 * runs the whole content check, because one of its faults shows up in a table.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "Common/ViewRegistry.h"
#include "Content/ContentContext.h"
#include "Content/LayoutRules.h"
#include "Dialog/CoinDialog.h"
#include "tests/game/content/ContentFixture.h"

namespace contenttest {
namespace {

using nlohmann::json;

// A coin dialog that meets its class; each case breaks one thing of it.
json coinDialog() {
    // The order of the children matters: 0 is "titles", 1 is "labelText" and 2 is "btnNo". The
    // cases reach them by position, and a child they append lands at 3, as in the expected path
    // root.children[3].
    return json::parse(R"({
      "atlases": ["atlases/common.plist"],
      "root": {"class": "CoinDialog", "children": [
        {"class": "Node", "member": "titles",
         "children": [{"class": "Node", "tag": 1}, {"class": "Node", "tag": 2}, {"class": "Node", "tag": 3}]},
        {"class": "Label", "member": "labelText", "font": "fonts/main.fnt", "text": ""},
        {"class": "ControlButton", "member": "btnNo", "preferredSize": [220, 80], "selector": "onNo"}
      ]}})");
}

json& child(json& layout, size_t i) {
    return layout["root"]["children"][i];
}

// Searches depth first, a node before its children, and gives the first match. The pointer leads
// into the caller's tree, so the node can be replaced in place until an array above it is resized.
json* findMember(json& node, const std::string& name) {
    // A "member" can also be an object with a name and a target. Those are passed over, as are
    // nodes without one, for which the default is a null json.
    if (node.is_object() && node.value("member", json()).is_string() && node["member"] == name) return &node;
    if (node.is_object() && node.contains("children"))
        for (auto& c : node["children"])
            if (json* found = findMember(c, name)) return found;
    return nullptr;
}

class LayoutRulesTest : public ContentTest {
protected:
    // The overlay is searched first, so this file hides the shipped layout of the same view. A
    // second call overwrites the first.
    void writeLayout(const std::string& view, const json& layout) {
        writeFile("layouts/" + view + ".json", layout.dump(2));
    }
    // Opens the resource folder directly instead of using the search paths, so a layout already in
    // the overlay does not change the result.
    static json shippedLayout(const std::string& view) {
        std::ifstream in(std::string(CLUBROOM_RESOURCES) + "/layouts/" + view + ".json");
        return json::parse(in);
    }
    // The problems of one view's layout.
    static std::vector<std::string> checkView(const common::ViewInfo& view) {
        // A new report for each call keeps problems of an earlier check out of the result. It
        // comes first because the other two are built on it.
        content::ContentReport report;
        content::ContentFiles files(report);
        content::ContentContext context(report, files);
        content::LayoutRules::checkView(context, view);
        std::vector<std::string> lines;
        for (const auto& p : report.problems()) lines.push_back(p.line());
        return lines;
    }
    // The name must be registered, since the pointer is dereferenced below. The result is not a
    // copy: a test that wants to change it copies it first.
    static const common::ViewInfo& registered(const std::string& name) {
        const common::ViewInfo* view = common::ViewRegistry::find(name);
        EXPECT_NE(view, nullptr) << name;
        return *view;
    }
};

struct LayoutCase {
    const char* what;
    std::function<void(json&)> edit;
    const char* where;
    const char* message;
};

TEST_F(LayoutRulesTest, EachFaultOfALayoutIsReportedWithItsKeyPath) {
    writeLayout("CoinDialog", coinDialog());
    // The unbroken dialog must give no problem at all. Otherwise a line found below could come
    // from the base layout and not from the edit.
    ASSERT_EQ(checkView(registered("CoinDialog")), std::vector<std::string>{});

    const std::vector<LayoutCase> cases = {
        {"member of the wrong kind",
         [](json& l) {
             child(l, 1) = {{"class", "Sprite"}, {"member", "labelText"}};
         },
         "layouts/CoinDialog.json: member/labelText", "is a Sprite; CoinDialog needs a \"Label\""},
        {"member missing", [](json& l) { l["root"]["children"].erase(2); },
         "layouts/CoinDialog.json: member/btnNo",
         "missing: CoinDialog needs a \"ControlButton\" with \"member\": \"btnNo\""},
        {"member twice", [](json& l) { l["root"]["children"].push_back(child(l, 1)); },
         "layouts/CoinDialog.json: member/labelText", "bound by 2 nodes"},
        {"member the class does not have",
         [](json& l) {
             l["root"]["children"].push_back({{"class", "Node"}, {"member", "labelTitle"}});
         },
         "layouts/CoinDialog.json: member/labelTitle", "CoinDialog has no member of this name"},
        {"member given to the owner",
         [](json& l) {
             child(l, 2)["member"] = {{"name", "btnNo"}, {"target", "owner"}};
         },
         "layouts/CoinDialog.json: member/btnNo", "targets the owner"},
        {"selector the class does not resolve", [](json& l) { child(l, 2)["selector"] = "onYes"; },
         "layouts/CoinDialog.json: selector/onYes", "CoinDialog resolves no button selector of this name"},
        {"root of another class", [](json& l) { l["root"]["class"] = "Layer"; },
         "layouts/CoinDialog.json: root", "is a Layer, not a CoinDialog"},
        {"unknown class", [](json& l) { child(l, 1)["class"] = "Lable"; },
         "layouts/CoinDialog.json: root.children[1] (\"labelText\")", "unknown class \"Lable\""},
        {"frame of an atlas the layout does not load",
         [](json& l) {
             // The frame does exist in atlases/common.plist. With "atlases" gone the layout no
             // longer loads it, and the message names the atlas that has it.
             l.erase("atlases");
             l["root"]["children"].push_back(
                 {{"class", "Sprite"}, {"name", "imgFrame"}, {"frame", "dialog_frame.png"}});
         },
         "layouts/CoinDialog.json: root.children[3] (\"imgFrame\")",
         "no picture frame named \"dialog_frame.png\" (is its atlas listed in \"atlases\"?); it is in "
         "atlases/common.plist"},
        {"misspelt key",
         [](json& l) {
             child(l, 1)["colour"] = {0, 0, 0};
         },
         "layouts/CoinDialog.json: root.children[1] (\"labelText\")", "unknown key \"colour\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting again from the valid dialog keeps the faults of the cases from adding up.
        json layout = coinDialog();
        c.edit(layout);
        writeLayout("CoinDialog", layout);
        std::vector<std::string> lines = checkView(registered("CoinDialog"));
        EXPECT_TRUE(reported(lines, c.where, c.message))
            << "expected " << c.where << ": …" << c.message << "\ngot:\n"
            << joined(lines);
    }
}

TEST_F(LayoutRulesTest, ABrokenOrMissingLayoutIsAProblemOfTheWholeFile) {
    // The comma before the closing brace stops the parser on the first line. There is no tree to
    // point into, so "(file)" stands in place of a key path.
    writeFile("layouts/CoinDialog.json", "{\"root\": {\"class\": \"CoinDialog\",}");
    std::vector<std::string> lines = checkView(registered("CoinDialog"));
    EXPECT_TRUE(reported(lines, "layouts/CoinDialog.json: (file)", "parse error at line 1")) << joined(lines);

    // A copy, so the registry's entry keeps its name. The checker derives the file name from
    // className and now looks for layouts/NoSuchDialog.json.
    common::ViewInfo unknown = registered("CoinDialog");
    unknown.className = "NoSuchDialog";
    lines = checkView(unknown);
    // The full list is compared: the broken CoinDialog.json is still in the overlay, but must not
    // add a line for this view.
    EXPECT_EQ(lines,
              std::vector<std::string>{"layouts/NoSuchDialog.json: (file): missing: NoSuchDialog reads it"});
}

// The class's own binding is the judge: the chat list's "menus" is a menu, although its kind
// name says only "a node".
TEST_F(LayoutRulesTest, TheClassOwnBindingJudgesKindsTheNameLeavesOpen) {
    json layout = shippedLayout("TalkListScene");
    ASSERT_EQ(checkView(registered("TalkListScene")), std::vector<std::string>{});
    // Points into `layout`, so it is written through before the push_back below, which can move
    // the root's children.
    json* menus = findMember(layout["root"], "menus");
    ASSERT_NE(menus, nullptr);
    *menus = {{"class", "Node"}, {"member", "menus"}};
    // A menu item's selector given to a button.
    layout["root"]["children"].push_back({{"class", "ControlButton"}, {"selector", "onMenu"}});
    writeLayout("TalkListScene", layout);
    std::vector<std::string> lines = checkView(registered("TalkListScene"));
    EXPECT_TRUE(reported(lines, "layouts/TalkListScene.json: member/menus",
                         "is a Node; TalkListScene needs another kind of node"))
        << joined(lines);
    // A selector known for the other kind of control gets its own message, unlike a name the class
    // does not resolve.
    EXPECT_TRUE(reported(lines, "layouts/TalkListScene.json: selector/onMenu",
                         "TalkListScene has it for menu items, not for buttons"))
        << joined(lines);
}

TEST_F(LayoutRulesTest, TimelinesTheClassPlaysAndTheDialogContainer) {
    // Describes the view by hand, so the timelines it must have are set here and do not depend on
    // the registry.
    common::ViewInfo view = common::ViewRegistry::describe<CoinDialog, CoinDialogLoader>(
        "CoinDialog", common::ViewFactory::Layer, {"intro", "outro"}, "intro");
    view.needsDialogContainer = true;
    json layout = coinDialog();
    // The outer braces make an array of one timeline, which a later push_back extends. With
    // "outro", autoPlay and the tagged container left out, one check yields three problems.
    layout["timelines"] = {{{"name", "intro"}, {"duration", 0.5}}};
    writeLayout("CoinDialog", layout);
    std::vector<std::string> lines = checkView(view);
    EXPECT_TRUE(reported(lines, "layouts/CoinDialog.json: timeline/outro", "missing: CoinDialog plays it"))
        << joined(lines);
    EXPECT_TRUE(reported(lines, "layouts/CoinDialog.json: autoPlay", "must be \"intro\"")) << joined(lines);
    EXPECT_TRUE(reported(lines, "layouts/CoinDialog.json: root", "has no child with tag 88"))
        << joined(lines);
    EXPECT_FALSE(reported(lines, "layouts/CoinDialog.json: timeline/intro", "")) << joined(lines);

    // Supplies the three things missed above, after which the same view must pass without a
    // problem.
    layout["timelines"].push_back({{"name", "outro"}, {"duration", 0.5}});
    layout["autoPlay"] = "intro";
    layout["root"]["children"].push_back({{"class", "Node"}, {"tag", 88}});
    writeLayout("CoinDialog", layout);
    EXPECT_EQ(checkView(view), std::vector<std::string>{});
}

// What the code finds by tag, beyond the members.
TEST_F(LayoutRulesTest, TaggedChildrenTheCodeLooksFor) {
    json room = shippedLayout("CharacterRoomScene");
    json* characters = findMember(room["root"], "characters");
    ASSERT_NE(characters, nullptr);
    // Renumbers part 10 of the child with tag 3 to 11. The child's tag comes back as the last step
    // of the path member/characters/3.
    for (auto& member : (*characters)["children"])
        if (member["tag"] == 3)
            for (auto& part : member["children"])
                if (part.value("tag", 0) == 10) part["tag"] = 11;
    writeLayout("CharacterRoomScene", room);

    json menu = shippedLayout("MenuScene");
    json* menus = findMember(menu["root"], "menus");
    ASSERT_NE(menus, nullptr);
    // One changed tag gives two problems: the layout lacks button 9, and the menu table has no
    // entry for button 19.
    for (auto& button : (*menus)["children"])
        if (button["tag"] == 9) button["tag"] = 19;
    writeLayout("MenuScene", menu);

    std::vector<std::string> lines = check();
    EXPECT_TRUE(reported(lines, "layouts/CharacterRoomScene.json: member/characters/3",
                         "needs a ControlButton with tag 10"))
        << joined(lines);
    EXPECT_TRUE(reported(lines, "layouts/MenuScene.json: member/menus", "has no child with tag 9"))
        << joined(lines);
    // The caption of the new tag comes from a menu entry that does not exist.
    EXPECT_TRUE(
        reported(lines, "gameInfos/Menu.plist: 19", "missing: the menu layout has a button with tag 19"))
        << joined(lines);
}

}  // namespace
}  // namespace contenttest
