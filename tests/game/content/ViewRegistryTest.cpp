/*
 * Checks the table of views that ViewRegistry hands out, both entry by entry and as a whole. One
 * test looks up a few classes by name and compares their layout file, root, members or selectors
 * with literal values. The others walk the full list, running the loader registration each entry
 * carries and putting each member kind through LayoutRules, so a newly listed view is covered
 * without touching the tests.
 */
#include <gtest/gtest.h>

#include <set>

#include "Common/ViewRegistry.h"
#include "Content/LayoutRules.h"
#include "engine/layout/LoaderRegistry.h"

namespace {

using common::ViewRegistry;

// Flattens the members to name and kind pairs in table order, so a reordered table fails the
// comparison too.
std::vector<std::pair<std::string, std::string>> membersOf(const common::ViewInfo& v) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& m : v.members) out.emplace_back(m.name, m.kind);
    return out;
}

// The entries come from the classes' own tables.
TEST(ViewRegistryTest, EntriesAreTheClassesOwnTables) {
    const common::ViewInfo* coin = ViewRegistry::find("CoinDialog");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->layoutFile(), "layouts/CoinDialog.json");
    EXPECT_EQ(coin->root, common::ViewRoot::ModalLayer);
    EXPECT_EQ(membersOf(*coin), (std::vector<std::pair<std::string, std::string>>{
                                    {"labelText", "Label"}, {"titles", "Node"}, {"btnNo", "ControlButton"}}));
    EXPECT_EQ(coin->controlSelectors, std::vector<std::string>{"onNo"});
    EXPECT_TRUE(coin->menuSelectors.empty());

    const common::ViewInfo* talkList = ViewRegistry::find("TalkListScene");
    ASSERT_NE(talkList, nullptr);
    EXPECT_EQ(talkList->factory, common::ViewFactory::Scene);
    EXPECT_EQ(talkList->menuSelectors, std::vector<std::string>{"onMenu"});
    EXPECT_EQ(ViewRegistry::find("TalkCharacter")->root, common::ViewRoot::Sprite);
    EXPECT_EQ(ViewRegistry::find("Loading")->autoPlay, "Default Timeline");
    EXPECT_EQ(ViewRegistry::find("NoSuchView"), nullptr);
}

TEST(ViewRegistryTest, EveryClassIsListedOnceAndReadsThroughItsOwnLoader) {
    std::set<std::string> names;
    for (const auto& view : ViewRegistry::all()) {
        SCOPED_TRACE(view.className);
        EXPECT_TRUE(names.insert(view.className).second) << "listed twice";
        // With a fresh library per view, a loader found under the class name cannot come from
        // another view's registerLoader.
        auto library = engine::LoaderRegistry::create();
        view.registerLoader(*library);
        engine::NodeLoader* loader = library->findLoader(view.className);
        ASSERT_NE(loader, nullptr);
    }
}

// A member kind the checker cannot test would let any node pass; every kind in use is one it
// tells apart from a plain node.
TEST(ViewRegistryTest, TheCheckerKnowsEveryMemberKindInUse) {
    auto plain = engine::Node::create();
    for (const auto& view : ViewRegistry::all())
        for (const auto& m : view.members) {
            SCOPED_TRACE(view.className + "::" + m.name + " " + m.kind);
            // "Node" has to accept the plain node and a kind such as "Label" has to reject it, so
            // a checker that accepts kinds it does not know fails here.
            EXPECT_EQ(content::LayoutRules::nodeHasKind(plain.get(), m.kind), m.kind == "Node");
        }
}

}  // namespace
