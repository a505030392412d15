/*
 * Reads layouts with sprites, nine-part sprites, progress timers and labels and compares the
 * resulting nodes with what the JSON asked for. Pictures come from frames of an atlas that the
 * layout names or from files, and several sizes follow from the picture or the parent. Two kinds
 * of trouble are kept apart: a picture or font that cannot be used leaves a warning and a usable
 * tree, while a property of the wrong type or an impossible combination fails the whole read. The
 * last test creates bare nodes through the default library.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "tests/engine/layout/LayoutFixture.h"

using namespace engine;

// Adds nothing to the shared fixture; it exists to give these tests a suite name of their own.
class KindLoadersTest : public layouttest::LayoutTest {};

TEST_F(KindLoadersTest, PicturesComeFromAtlasFramesAndFiles) {
    // The root's size of 200 x 100 is the base for the percentage used by the nine-part sprite.
    RefPtr<Node> root =
        read(R"({"atlases": ["atlas/atlas.plist"], "root": {"class": "Node", "size": [200, 100], "children": [
        {"class": "Sprite", "name": "framed", "frame": "plain.png", "flipX": true},
        {"class": "Sprite", "name": "withAtlas", "frame": "trimmed.png", "atlas": "atlas/atlas.plist"},
        {"class": "Sprite", "name": "file", "file": "atlas/atlas.png"},
        {"class": "Scale9Sprite", "name": "nine", "frame": "nine.png", "capInsets": [8, 8, 8, 8],
         "size": {"width": 50, "height": 30, "units": ["percent", "points"]}},
        {"class": "ProgressTimer", "name": "gauge", "frame": "gauge.png", "type": "bar", "midpoint": [0, 0.5],
         "barChangeRate": [1, 0], "percentage": 40}
    ]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    EXPECT_TRUE(reader->getWarnings().empty()) << reader->getWarnings()[0];

    auto* framed = root->getChildByName<Sprite>("framed");
    ASSERT_NE(framed, nullptr);
    // Compares pointers: the sprite must share the cached frame and not build another one.
    EXPECT_EQ(framed->getSpriteFrame(), SpriteFrameCache::getInstance().findSpriteFrame("plain.png"));
    EXPECT_EQ(framed->getContentSize(), Size(30, 20));
    EXPECT_TRUE(framed->isFlippedX());
    EXPECT_EQ(root->getChildByName("withAtlas")->getContentSize(), Size(40, 30));  // untrimmed size
    // Without a frame the whole atlas picture is shown, so the size is that of the entire file.
    EXPECT_EQ(root->getChildByName("file")->getContentSize(), Size(128, 64));

    auto* nine = root->getChildByName<Scale9Sprite>("nine");
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getCapInsets(), Rect(8, 8, 8, 8));
    // Units are given per axis: the width is 50 % of the parent's 200, so 100, and the height is
    // 30 points as written.
    EXPECT_EQ(nine->getPreferredSize(), Size(100, 30));

    auto* gauge = root->getChildByName<ProgressTimer>("gauge");
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(gauge->getSprite(), nullptr);
    // A progress timer draws through an inner sprite, and the frame named in the layout ends up
    // there.
    EXPECT_EQ(gauge->getSprite()->getSpriteFrame(),
              SpriteFrameCache::getInstance().findSpriteFrame("gauge.png"));
    EXPECT_EQ(gauge->getMidpoint(), Vec2(0, 0.5f));
    EXPECT_EQ(gauge->getBarChangeRate(), Vec2(1, 0));
    EXPECT_FLOAT_EQ(gauge->getPercentage(), 40);
}

TEST_F(KindLoadersTest, ABackgroundCoversItsParentWhateverTheShapes) {
    // A 30 x 20 picture in a 200 x 100 parent: twice as wide as tall against 3:2, so the
    // width decides; in a 60 x 200 one the height does. The picture keeps its proportions.
    struct Case {
        Size parent;
        float scale;
    };
    // Covering takes the larger of the two ratios. For 200 x 100 these are 200/30 = 6.67 and
    // 100/20 = 5, so 6.67; for 60 x 200 they are 2 and 10, so 10. The smaller ratio would leave
    // part of the parent bare.
    for (const Case& c : {Case{Size(200, 100), 200.0f / 30}, Case{Size(60, 200), 10.0f}}) {
        // The layout also sets "scale" to 3, which must not show in the result, because "cover"
        // decides the scale.
        RefPtr<Node> root = read(R"({"atlases": ["atlas/atlas.plist"], "root": {"class": "Node", "size": [)" +
                                 std::to_string(c.parent.width) + ", " + std::to_string(c.parent.height) +
                                 R"(], "children": [{"class": "Sprite", "name": "bg", "frame": "plain.png",
                                 "scale": 3, "cover": true}]}})");
        ASSERT_TRUE(root) << reader->getLastError();
        auto* bg = root->getChildByName<Sprite>("bg");
        EXPECT_FLOAT_EQ(bg->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(bg->getScaleY(), c.scale);
    }
    // A new picture is scaled to cover the same area.
    RefPtr<Node> root = read(R"({"atlases": ["atlas/atlas.plist"], "root": {"class": "Node", "size": [200, 100],
        "children": [{"class": "Sprite", "name": "bg", "frame": "plain.png", "cover": true}]}})");
    ASSERT_TRUE(root);
    auto* bg = root->getChildByName<Sprite>("bg");
    // The new ratios are 200/40 = 5 and 100/30 = 3.33, so the scale drops from 6.67 to 5. This
    // happens on setSpriteFrame() after reading, so the sprite itself remembers the area it has to
    // cover.
    bg->setSpriteFrame("trimmed.png");  // 40 x 30
    EXPECT_FLOAT_EQ(bg->getScale(), 5.0f);
}

TEST_F(KindLoadersTest, AMissingPictureLeavesAnEmptyNodeAndOneWarning) {
    RefPtr<Node> root = read(R"({"root": {"class": "Node", "children": [
        {"class": "Sprite", "name": "a", "frame": "no_such_frame.png", "position": [3, 4]},
        {"class": "Sprite", "name": "b", "file": "no/such/picture.png"},
        {"class": "Sprite", "name": "c", "file": "/etc/hostname"},
        {"class": "Label", "name": "d", "font": "/dev/zero", "text": "A"}]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    // Listed in the order of the children, since the loop below matches warnings by index.
    const std::vector<std::string> expected = {
        "no picture frame named \"no_such_frame.png\"",
        "\"no/such/picture.png\" not found",
        // Layouts reach only the content folders, never a file anywhere on the machine.
        "picture file \"/etc/hostname\" is not a name in the content folders",
        "font \"/dev/zero\" is not a name in the content folders",
    };
    // Fatal on purpose: the loop indexes the warnings with the size of the expected list and would
    // run past the end of a shorter one.
    ASSERT_EQ(reader->getWarnings().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(reader->getWarnings()[i].find(expected[i]), std::string::npos) << reader->getWarnings()[i];
    // Each warning is also logged, once.
    EXPECT_EQ(logs.size(), expected.size());
    Node* a = root->getChildByName("a");
    // The node is kept without a picture and so without a size, but its other properties, such as
    // the position, still apply.
    EXPECT_EQ(a->getContentSize(), Size(0, 0));
    EXPECT_EQ(a->getPosition(), Vec2(3, 4));
    // A refused font leaves the label with no font at all instead of falling back to a system one.
    EXPECT_EQ(root->getChildByName<Label>("d")->getFontKind(), Label::FontKind::None);
}

TEST_F(KindLoadersTest, LabelsTakeFontTextAndLayout) {
    RefPtr<Node> root = read(R"({"root": {"class": "Node", "children": [
        {"class": "Label", "name": "bitmap", "font": "fonts/test.fnt", "fontSize": 40, "text": "AB中文",
         "dimensions": [200, 50], "alignment": "center", "verticalAlignment": "bottom",
         "lineBreakWithoutSpace": true, "color": [0, 0, 0]},
        {"class": "Label", "name": "system", "font": "HiraKaku-W3", "fontSize": 24, "text": "亲密度",
         "maxLineWidth": 100}]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    auto* bitmap = root->getChildByName<Label>("bitmap");
    ASSERT_NE(bitmap, nullptr);
    // The font's name decides the kind: a .fnt file makes a bitmap label, a plain font name such
    // as the one below a system label.
    EXPECT_EQ(bitmap->getFontKind(), Label::FontKind::Bitmap);
    EXPECT_EQ(bitmap->getBitmapFontFile(), "fonts/test.fnt");
    EXPECT_FLOAT_EQ(bitmap->getBitmapFontSize(), 40);
    EXPECT_EQ(bitmap->getString(), "AB中文");
    // Length is counted in characters, not bytes: the text has four characters but takes eight
    // bytes in UTF-8.
    EXPECT_EQ(bitmap->getStringLength(), 4);
    EXPECT_NE(bitmap->getLetter(2), nullptr);
    EXPECT_EQ(bitmap->getDimensions(), Size(200, 50));
    EXPECT_EQ(bitmap->getHorizontalAlignment(), TextHAlignment::Center);
    EXPECT_EQ(bitmap->getVerticalAlignment(), TextVAlignment::Bottom);
    EXPECT_TRUE(bitmap->isLineBreakWithoutSpace());
    EXPECT_EQ(bitmap->getColor(), Color3B(0, 0, 0));

    auto* system = root->getChildByName<Label>("system");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getFontKind(), Label::FontKind::System);
    EXPECT_FLOAT_EQ(system->getSystemFontSize(), 24);
    // A line width limits only where lines wrap, whereas the dimensions of the other label fix
    // both width and height.
    EXPECT_FLOAT_EQ(system->getMaxLineWidth(), 100);
    EXPECT_EQ(system->getString(), "亲密度");
}

TEST_F(KindLoadersTest, KindPropertiesOfTheWrongTypeFailTheFile) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Some entries have a wrong type, others are valid values that do not go together or lie out
    // of range: 101 is just above the highest percentage. A label or sprite given "size" is
    // refused with a hint, since its size comes from elsewhere.
    const Case cases[] = {
        {R"({"root": {"class": "Sprite", "frame": 12}})", "\"frame\" expected a string, got a number"},
        {R"({"root": {"class": "Sprite", "frame": "a.png", "file": "b.png"}})",
         "either \"frame\" or \"file\""},
        {R"({"root": {"class": "Sprite", "file": "a.png", "atlas": "x.plist"}})",
         "\"atlas\" needs a \"frame\""},
        {R"({"root": {"class": "Sprite", "size": [10, 10]}})", "takes its size from its picture"},
        {R"({"root": {"class": "Scale9Sprite", "capInsets": [1, 2, 3]}})",
         "\"capInsets\" expected [x, y, width, height]"},
        {R"({"root": {"class": "ProgressTimer", "percentage": 101}})",
         "\"percentage\" expected a number from 0 to 100"},
        {R"({"root": {"class": "ProgressTimer", "type": "pie"}})",
         "\"type\" expected one of \"bar\", \"radial\""},
        {R"({"root": {"class": "Label", "text": ["a"]}})", "\"text\" expected a string, got an array"},
        {R"({"root": {"class": "Label", "alignment": "middle"}})", "\"alignment\" expected one of \"left\""},
        {R"({"root": {"class": "Label", "size": [1, 1]}})", "use \"dimensions\""},
        {R"({"atlases": "atlas/atlas.plist", "root": {"class": "Node"}})", "\"atlases\": expected an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_FALSE(read(c.json));
        // The fragments include the property's name, so an error raised for some other reason does
        // not pass.
        EXPECT_NE(reader->getLastError().find(c.expected), std::string::npos) << reader->getLastError();
    }
}

TEST_F(KindLoadersTest, TheDefaultLibraryKnowsEveryBuiltInKind) {
    const char* const kinds[] = {"Node",          "Layer",        "LayerColor",    "Sprite", "Scale9Sprite",
                                 "ProgressTimer", "Label",        "ControlButton", "Menu",   "MenuItemImage",
                                 "ScrollView",    "UIScrollView", "EditBox"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        // The layout has a class and nothing else, so each loader listed must cope when all of its
        // own properties are absent.
        RefPtr<Node> root = read(std::string(R"({"root": {"class": ")") + kind + R"("}})");
        ASSERT_TRUE(root) << reader->getLastError();
        // The type name of the node shows that the loader built its own kind and not a plain Node.
        EXPECT_STREQ(root->getTypeName(), kind);
        // A loader must also report the name it is registered under.
        EXPECT_STREQ(library->findLoader(kind)->getKindName(), kind);
    }
}
