#include <gtest/gtest.h>

#include "engine/layout/LayoutReader.h"
#include "engine/scene/Layer.h"
#include "tests/engine/layout/LayoutFixture.h"

using namespace engine;
using layouttest::RecordingOwner;
using layouttest::RecordingView;

class LayoutReaderTest : public layouttest::LayoutTest {};

TEST_F(LayoutReaderTest, BuildsTheTreeFromAFileAndBindsMembersToRootAndOwner) {
    auto owner = RecordingOwner::create();
    LayoutReader fileReader(library.get());
    RefPtr<Node> root = fileReader.readFile("layout/RecordingView.json", owner.get());
    ASSERT_TRUE(root) << fileReader.getLastError();
    auto* view = dynamic_cast<RecordingView*>(root.get());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(fileReader.getWarnings().empty()) << fileReader.getWarnings().front();

    // Children in drawing order: the background's z of -1 puts it first.
    ASSERT_EQ(view->getChildrenCount(), 3u);
    EXPECT_EQ(view->getChildren()[0]->getName(), "bg");
    Node* menus = view->getChildByName("menus");
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(menus->getTag(), 7);
    EXPECT_EQ(menus->getChildByTag(2)->getName(), "second");

    // Members with the root as target reach the view, the one for the owner reaches the owner.
    EXPECT_EQ(view->members.at("menus").get(), menus);
    EXPECT_EQ(view->members.at("imgBg").get(), view->getChildByName("bg"));
    EXPECT_EQ(view->layerGray.get(), view->getChildByName("gray"));
    EXPECT_EQ(view->members.count("badge"), 0u);
    ASSERT_EQ(owner->members.count("badge"), 1u);
    EXPECT_EQ(owner->members.at("badge").get(), menus->getChildByTag(2));
    EXPECT_TRUE(owner->members.count("menus") == 0);

    // The script driver finds bound nodes by their member name.
    EXPECT_EQ(menus->getMemberName(), "menus");
    EXPECT_EQ(menus->getChildByTag(2)->getMemberName(), "badge");

    const auto& bindings = fileReader.getBindings();
    ASSERT_EQ(bindings.size(), 4u);
    for (const auto& b : bindings) EXPECT_TRUE(b.bound) << b.name;
}

TEST_F(LayoutReaderTest, TheReaderPassesEveryMemberAndTheOwnerJudgesItsKind) {
    // "layerGray" must be a colour layer in the view's table; a plain node is the view's to reject.
    RefPtr<Node> root = read(R"({"root": {"class": "RecordingView", "children": [
        {"class": "Node", "member": "layerGray"},
        {"class": "Node", "member": "notInTheTable"}]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    auto* view = static_cast<RecordingView*>(root.get());
    EXPECT_EQ(view->memberKinds.at("layerGray"), "Node");
    EXPECT_EQ(view->rejected, std::vector<std::string>{"layerGray"});
    EXPECT_FALSE(view->layerGray);

    // A name the view does not claim is left unbound with one warning; nothing else fails.
    ASSERT_EQ(reader->getWarnings().size(), 1u);
    EXPECT_NE(reader->getWarnings()[0].find("\"notInTheTable\" was not taken"), std::string::npos);
    EXPECT_EQ(root->getChildren()[1]->getMemberName(), "notInTheTable");
}

TEST_F(LayoutReaderTest, MembersForTheOwnerWithoutOneAreLeftUnbound) {
    RefPtr<Node> root = read(R"({"root": {"class": "RecordingView", "children": [
        {"class": "Node", "member": {"name": "menus", "target": "owner"}}]}})");
    ASSERT_TRUE(root);
    EXPECT_TRUE(static_cast<RecordingView*>(root.get())->members.empty());
    ASSERT_EQ(reader->getWarnings().size(), 1u);
    EXPECT_NE(reader->getWarnings()[0].find("read without one"), std::string::npos);
}

namespace {
// Writes its name into a journal shared by the whole tree when the reader reports it loaded.
class JournalNode : public Node, public NodeLoadedListener {
public:
    static std::vector<std::string>* journal;
    void onNodeLoaded(Node* node, NodeLoader* loader) override {
        journal->push_back(node->getName() + (node == this ? "" : "?") + "/" + loader->getKindName());
    }
};
std::vector<std::string>* JournalNode::journal = nullptr;
}  // namespace

TEST_F(LayoutReaderTest, NodeLoadedReachesChildrenBeforeTheirParents) {
    std::vector<std::string> journal;
    JournalNode::journal = &journal;
    auto loader = NodeLoader::loader();
    loader->setCreateFunction([] { return RefPtr<Node>(new JournalNode()); });
    library->addLoader("JournalNode", loader.get());
    RefPtr<Node> root = read(R"({"root": {"class": "JournalNode", "name": "root", "children": [
        {"class": "JournalNode", "name": "a", "children": [{"class": "JournalNode", "name": "a1"},
                                                           {"class": "Node", "name": "plain"}]},
        {"class": "JournalNode", "name": "b"}]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    EXPECT_EQ(journal, (std::vector<std::string>{"a1/Node", "a/Node", "b/Node", "root/Node"}));
}

TEST_F(LayoutReaderTest, PercentPositionsAndSizesAreMeasuredInTheParent) {
    RefPtr<Node> root = read(R"({"root": {"class": "Node",
        "size": {"width": 50, "height": 100, "units": ["percent", "percent"]},
        "children": [
          {"class": "Node", "name": "center", "position": {"x": 50, "y": 50, "units": "percent"},
           "size": {"width": 10, "height": 40, "units": ["percent", "points"]}},
          {"class": "Node", "name": "topRight", "position": {"x": 20, "y": 10, "corner": "topRight"}},
          {"class": "Node", "name": "topLeftPercent",
           "position": {"x": 10, "y": 25, "units": ["points", "percent"], "corner": "topLeft"}},
          {"class": "Node", "name": "bottomRight", "position": {"x": 100, "y": 0, "units": "percent", "corner": "bottomRight"},
           "children": [{"class": "Node", "name": "inner", "position": {"x": 100, "y": 100, "units": "percent"}}]}
        ]}})",
                             nullptr, Size(320, 480));
    ASSERT_TRUE(root) << reader->getLastError();
    EXPECT_EQ(root->getContentSize(), Size(160, 480));
    struct Case {
        const char* name;
        Vec2 position;
    };
    const Case cases[] = {
        {"center", Vec2(80, 240)},
        {"topRight", Vec2(140, 470)},
        {"topLeftPercent", Vec2(10, 360)},
        {"bottomRight", Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = root->getChildByName(c.name);
        ASSERT_NE(n, nullptr);
        EXPECT_FLOAT_EQ(n->getPositionX(), c.position.x);
        EXPECT_FLOAT_EQ(n->getPositionY(), c.position.y);
    }
    EXPECT_EQ(root->getChildByName("center")->getContentSize(), Size(16, 40));
    // A child measures against its own parent, which has no size here.
    Node* inner = root->getChildByName("bottomRight")->getChildByName("inner");
    EXPECT_EQ(inner->getPosition(), Vec2(0, 0));
}

TEST_F(LayoutReaderTest, CommonPropertiesReachTheNode) {
    RefPtr<Node> root = read(R"({"root": {"class": "LayerColor", "anchor": [0.5, 0.25], "ignoreAnchor": false,
        "position": [12.5, -3], "scale": [2, 0.5], "rotation": 45, "visible": false, "color": "#ff8000",
        "opacity": 128, "cascadeOpacity": true, "cascadeColor": true, "tag": 88, "name": "dim",
        "mayOverlap": ["imgIcon", "labelPrice"]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    EXPECT_NE(dynamic_cast<LayerColor*>(root.get()), nullptr);
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0.5f, 0.25f));
    EXPECT_FALSE(root->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(root->getPosition(), Vec2(12.5f, -3));
    EXPECT_FLOAT_EQ(root->getScaleX(), 2);
    EXPECT_FLOAT_EQ(root->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(root->getRotation(), 45);
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(root->getColor(), Color3B(255, 128, 0));
    EXPECT_EQ(root->getOpacity(), 128);
    EXPECT_TRUE(root->isCascadeOpacityEnabled());
    EXPECT_TRUE(root->isCascadeColorEnabled());
    EXPECT_EQ(root->getTag(), 88);
    EXPECT_EQ(root->getName(), "dim");
    EXPECT_EQ(root->getMayOverlap(), (std::vector<std::string>{"imgIcon", "labelPrice"}));
}

TEST_F(LayoutReaderTest, BrokenFilesGiveNullAndOneLineNamingThePlace) {
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> expected;  // parts of the message
    };
    const Case cases[] = {
        {"bad JSON", "{\n  \"root\": {\"class\": \"Node\",,}\n}", {"test.json", "line 2, column 28"}},
        {"not an object", "[1, 2]", {"document object", "an array"}},
        {"no root", R"({"timelines": []})", {"no \"root\""}},
        {"no class", R"({"root": {"name": "x"}})", {"node root", "\"class\" is missing"}},
        {"unknown class",
         R"({"root": {"class": "Node", "children": [{"class": "Node"}, {"class": "MenuScen", "name": "typo"}]}})",
         {"node root.children[1] (\"typo\")", "unknown class \"MenuScen\""}},
        {"wrong property type",
         R"({"root": {"class": "Node", "children": [{"class": "Node", "member": "btnYes",
           "position": "center"}]}})",
         {"node root.children[0] (\"btnYes\")", "\"position\" expected", "got a string"}},
        {"opacity out of range",
         R"({"root": {"class": "Node", "opacity": 300}})",
         {"\"opacity\" expected a whole number from 0 to 255, got a number"}},
        {"bad units",
         R"({"root": {"class": "Node", "size": {"width": 1, "height": 1, "units": "pixels"}}})",
         {"\"size\" expected \"units\" to be"}},
        {"children not a list",
         R"({"root": {"class": "Node", "children": {"class": "Node"}}})",
         {"\"children\" expected an array of nodes"}},
        {"child not an object",
         R"({"root": {"class": "Node", "children": [3]}})",
         {"node root.children[0]: expected a node object, got a number"}},
        {"selector on a plain node",
         R"({"root": {"class": "Node", "selector": "onYes"}})",
         {"\"selector\" applies only to control buttons and menu items"}},
        {"member without a name",
         R"({"root": {"class": "Node", "member": {"target": "root"}}})",
         {"\"member\" needs a non-empty name"}},
        {"member with a bad target",
         R"({"root": {"class": "Node", "member": {"name": "a", "target": "parent"}}})",
         {"\"member\".\"target\""}},
        {"kind mismatch of a custom loader",
         R"({"root": {"class": "NotALayer"}})",
         {"the loader of kind Layer was given a Node"}},
        {"duplicate key",
         R"({"root": {"class": "Node", "tag": 1, "tag": 2}})",
         {"duplicate key \"tag\" at root"}},
    };
    auto wrongLoader = LayerLoader::loader();
    wrongLoader->setCreateFunction([] { return Node::create(); });
    library->addLoader("NotALayer", wrongLoader.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        EXPECT_FALSE(read(c.json));
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0], reader->getLastError());
        for (const std::string& part : c.expected)
            EXPECT_NE(logs[0].find(part), std::string::npos) << logs[0];
        EXPECT_EQ(reader->getAnimationManager(), nullptr);
    }
}

TEST_F(LayoutReaderTest, AMissingFileIsNamed) {
    LayoutReader fileReader(library.get());
    EXPECT_FALSE(fileReader.readFile("layout/Missing.json"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("layout/Missing.json"), std::string::npos);
    EXPECT_NE(logs[0].find("not found"), std::string::npos);
}

TEST_F(LayoutReaderTest, ABrokenFileBindsNothing) {
    auto owner = RecordingOwner::create();
    // The member comes before the error in the file: it must not reach the owner of a tree that never was.
    EXPECT_FALSE(read(R"({"root": {"class": "Node", "children": [
        {"class": "Node", "member": {"name": "a", "target": "owner"}},
        {"class": "Node", "rotation": "fast"}]}})",
                      owner.get()));
    EXPECT_TRUE(owner->members.empty());
}

TEST_F(LayoutReaderTest, UnknownKeysAreWarnedAboutAndTheTreeStillLoads) {
    RefPtr<Node> root = read(R"({"comment": "x", "root": {"class": "Node", "positon": [1, 2], "tag": 3}})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getTag(), 3);
    ASSERT_EQ(reader->getWarnings().size(), 2u);
    std::string all = reader->getWarnings()[0] + reader->getWarnings()[1];
    EXPECT_NE(all.find("unknown key \"positon\""), std::string::npos);
    EXPECT_NE(all.find("unknown top-level key \"comment\""), std::string::npos);
}

TEST_F(LayoutReaderTest, AGameClassRegisteredByNameReplacesItsBaseKind) {
    // A game loader subclasses the base kind's loader and makes its own class.
    class ViewLoader : public LayerLoader {
    public:
        static RefPtr<ViewLoader> loader() { return RefPtr<ViewLoader>(new ViewLoader()); }
        RefPtr<Node> createNode(Node*, LayoutReader&) override {
            ++made;
            return RecordingView::create();
        }
        int made = 0;
    };
    auto loader = ViewLoader::loader();
    library->addLoader("MenuScene", loader.get());
    RefPtr<Node> root = read(R"({"root": {"class": "MenuScene", "tag": 1}})");
    ASSERT_TRUE(root);
    EXPECT_EQ(loader->made, 1);
    EXPECT_STREQ(root->getTypeName(), "RecordingView");
    EXPECT_EQ(root->getTag(), 1);
}
