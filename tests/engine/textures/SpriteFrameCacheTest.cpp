/*
 * Loads sprite atlases, property lists that name rectangles in a texture, and checks the frames
 * that end up in the shared cache. Some lists come from the test data, others are put together as
 * text and written to a scratch folder next to a copy of the texture. A fault in one frame costs
 * only that frame, while a fault in the list as a whole loads nothing, and either way one log line
 * names the file. The cache remembers which files are fully loaded, and the tests follow that mark
 * through loading, removal and purging. Frame counts are compared with fixed numbers, so each test
 * needs an empty cache at its start.
 */
#include "engine/textures/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include "tests/engine/textures/TexturesFixture.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::SpriteFrameCache;
using engine::Vec2;

// Both arguments are pasted in unchanged, so they must be valid property list XML made of key and
// value pairs. Empty metadata is allowed and gives an empty dict.
std::string atlasText(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\"><dict>\n<key>frames</key><dict>" +
           frames + "</dict>\n<key>metadata</key><dict>" + metadata + "</dict></dict></plist>\n";
}

// The extra text lands inside the frame's own dict after its rectangle, which is where keys such
// as rotated or offset belong.
std::string frameEntry(const std::string& name, const std::string& frame, const std::string& extra = "") {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + frame + "</string>" + extra +
           "</dict>\n";
}

// The texture name is relative to the list, so a test using this needs an atlas.png in the same
// folder.
const std::string kMeta2 =
    "<key>format</key><integer>2</integer><key>textureFileName</key><string>atlas.png</string>";

class SpriteFrameCacheTest : public texturetest::TexturesTest {
protected:
    SpriteFrameCache& cache() { return SpriteFrameCache::getInstance(); }

    // An atlas in the scratch folder beside a copy of the test texture (128 x 64).
    std::string writeAtlas(const std::string& name, const std::string& text) {
        // The copy goes to the top of the scratch folder whatever the name is. A list written to a
        // subfolder needs its own copy of the picture there.
        copyData("atlas/atlas.png", "atlas.png");
        return put(name, text);
    }
};

TEST_F(SpriteFrameCacheTest, ReadsEveryFrameOfTheAtlas) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/atlas.plist"));
    EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("atlas/atlas.plist"));
    // The loaded mark is found by the full path as well as by the relative name.
    EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded(data("atlas/atlas.plist")));
    struct Case {
        const char* name;
        // The size is that of the upright picture, also for a frame stored turned.
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    // The trimmed frame keeps 20x10 pixels of a 40x30 original, and its offset says how far the
    // kept part sits from the middle. Four of the five frames in the file are checked here.
    const Case cases[] = {
        {"plain.png", Rect(0, 0, 30, 20), false, Vec2(0, 0), Size(30, 20)},
        {"trimmed.png", Rect(30, 0, 20, 10), false, Vec2(2, -3), Size(40, 30)},
        {"turned.png", Rect(64, 0, 40, 20), true, Vec2(0, 0), Size(40, 20)},
        {"nine.png", Rect(100, 0, 24, 24), false, Vec2(0, 0), Size(24, 24)},
    };
    for (const Case& c : cases) {
        engine::SpriteFrame* f = cache().getSpriteFrameByName(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->getRect(), c.rect) << c.name;
        EXPECT_EQ(f->isRotated(), c.rotated) << c.name;
        EXPECT_EQ(f->getOffset(), c.offset) << c.name;
        EXPECT_EQ(f->getOriginalSize(), c.original) << c.name;
        EXPECT_EQ(f->getTexture()->getPath(), data("atlas/atlas.png")) << c.name;
    }
    // A turned frame takes up swapped sides in the texture: 40x20 upright covers 20 across and 40
    // down from the same corner.
    EXPECT_EQ(cache().getSpriteFrameByName("turned.png")->getTextureArea(), Rect(64, 0, 20, 40));
    // The message after << is built only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(SpriteFrameCacheTest, LoadsAFileOnceAndForgetsItOnRequest) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/atlas.plist"));
    engine::SpriteFrame* first = cache().findSpriteFrame("plain.png");
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/atlas.plist"));
    EXPECT_EQ(cache().findSpriteFrame("plain.png"), first) << "a second load is a no-op";
    EXPECT_EQ(cache().getSpriteFrameCount(), 5u);

    // Removal must clear the loaded mark along with the frames. Were the mark left behind, the
    // next load would be taken for a repeat and bring nothing back.
    cache().removeSpriteFramesFromFile("atlas/atlas.plist");
    EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("atlas/atlas.plist"));
    EXPECT_EQ(cache().getSpriteFrameCount(), 0u);
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/atlas.plist"));
    EXPECT_EQ(cache().getSpriteFrameCount(), 5u);
}

TEST_F(SpriteFrameCacheTest, UnknownNamesLogAndGiveNull) {
    EXPECT_EQ(cache().getSpriteFrameByName("ghost.png"), nullptr);
    EXPECT_EQ(countLogs("ghost.png"), 1u);
    // Both lookups give null, but only getSpriteFrameByName logs. The count below therefore stays
    // at the one line from the first call.
    EXPECT_EQ(cache().findSpriteFrame("ghost.png"), nullptr);
    EXPECT_EQ(countLogs("ghost.png"), 1u) << "probing stays quiet";
}

TEST_F(SpriteFrameCacheTest, TheFirstAtlasKeepsASharedName) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/atlas.plist"));
    std::string other = writeAtlas("other.plist", atlasText(frameEntry("plain.png", "{{1,1},{5,5}}") +
                                                                frameEntry("extra.png", "{{2,2},{3,3}}"),
                                                            kMeta2));
    // A name that is already taken does not make the load fail. The older frame stays, and
    // extra.png still comes in.
    ASSERT_TRUE(cache().addSpriteFramesWithFile(other));
    EXPECT_EQ(cache().findSpriteFrame("plain.png")->getRect(), Rect(0, 0, 30, 20));
    // Forgetting the second atlas leaves the first one's frame of that name alone.
    cache().removeSpriteFramesFromFile(other);
    EXPECT_NE(cache().findSpriteFrame("plain.png"), nullptr);
    EXPECT_EQ(cache().findSpriteFrame("extra.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, ABadFrameIsSkippedAndNamedWhileTheOthersLoad) {
    struct Case {
        const char* frame;
        const char* extra;
        // The log is expected to give the frame and the key at fault, as in "bad.png/offset".
        const char* key;
    };
    // The first two rectangles lack numbers. The third ends at 120 + 20 = 140 on a texture 128
    // wide. The fourth is turned, so it covers 20x40 from 100,30: its right edge at 120 fits, but
    // its bottom at 70 is past 64. The last two have a good rectangle and fail on another key, an
    // offset with one number and a negative size.
    const Case cases[] = {
        {"{{0,0},{abc}}", "", "bad.png/frame"},
        {"{{0,0},{10}}", "", "bad.png/frame"},
        {"{{120,0},{20,10}}", "", "bad.png/frame"},                            // past the right edge
        {"{{100,30},{40,20}}", "<key>rotated</key><true/>", "bad.png/frame"},  // turned, past the bottom
        {"{{0,0},{10,10}}", "<key>offset</key><string>{1}</string>", "bad.png/offset"},
        {"{{0,0},{10,10}}", "<key>sourceSize</key><string>{-4,4}</string>", "bad.png/sourceSize"},
    };
    int n = 0;
    for (const Case& c : cases) {
        logs.clear();
        // A new file name for each round lets the check on the log tell this round's file from the
        // earlier ones.
        std::string file = "bad" + std::to_string(n++) + ".plist";
        std::string path = writeAtlas(
            file, atlasText(frameEntry("bad.png", c.frame, c.extra) + frameEntry("good.png", "{{0,0},{8,8}}"),
                            kMeta2));
        EXPECT_TRUE(cache().addSpriteFramesWithFile(path)) << c.frame;
        EXPECT_EQ(cache().findSpriteFrame("bad.png"), nullptr) << c.frame;
        EXPECT_NE(cache().findSpriteFrame("good.png"), nullptr) << c.frame;
        // An ASSERT, because the lines below read logs[0]. Exactly one line also shows that the
        // good frame caused no complaint.
        ASSERT_EQ(logs.size(), 1u) << c.frame;
        EXPECT_NE(logs[0].find(c.key), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(file), std::string::npos) << logs[0];
        // Without this, good.png from one round would still be there in the next and its check
        // would pass whatever the new file did.
        cache().removeSpriteFrames();
    }
}

TEST_F(SpriteFrameCacheTest, AnAtlasThatCannotBeUsedLoadsNothing) {
    struct Case {
        const char* what;
        std::string text;
        const char* logPart;
    };
    // The case with "../atlas.png" points to a picture that does exist, since writeAtlas puts one
    // at the top of the scratch folder while the list sits in "sub". It must be refused for where
    // it lies, not for being absent. The unknown format is 3 and has to be named by its key.
    const Case cases[] = {
        {"broken xml", "<plist><dict><key>frames</key>", "never closed"},
        {"no frames",
         "<plist version=\"1.0\"><dict><key>metadata</key><dict>" + kMeta2 + "</dict></dict></plist>",
         "\"frames\""},
        {"texture missing",
         atlasText(frameEntry("a.png", "{{0,0},{1,1}}"),
                   "<key>format</key><integer>2</integer><key>textureFileName</key>"
                   "<string>gone.png</string>"),
         "gone.png"},
        {"texture outside the folder",
         atlasText(frameEntry("a.png", "{{0,0},{1,1}}"),
                   "<key>textureFileName</key><string>../atlas.png</string>"),
         "beside the atlas"},
        {"unknown format",
         atlasText(frameEntry("a.png", "{{0,0},{1,1}}"), "<key>format</key><integer>3</integer>"),
         "metadata/format"},
    };
    int n = 0;
    for (const Case& c : cases) {
        logs.clear();
        std::string file = "broken" + std::to_string(n++) + ".plist";
        std::string path = writeAtlas("sub/" + file, c.text);
        // With a usable picture beside the list, the case without frames can fail only for its
        // missing "frames" key.
        copyData("atlas/atlas.png", "sub/atlas.png");
        EXPECT_FALSE(cache().addSpriteFramesWithFile(path)) << c.what;
        EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded(path)) << c.what;
        // Nothing is cleared between rounds, so a frame left by one case would also show up in the
        // cases after it.
        EXPECT_EQ(cache().getSpriteFrameCount(), 0u) << c.what;
        ASSERT_EQ(logs.size(), 1u) << c.what;
        EXPECT_NE(logs[0].find(c.logPart), std::string::npos) << c.what << ": " << logs[0];
        EXPECT_NE(logs[0].find(file), std::string::npos) << c.what << ": " << logs[0];
    }
    logs.clear();
    EXPECT_FALSE(cache().addSpriteFramesWithFile("atlas/none.plist"));
    EXPECT_EQ(countLogs("atlas/none.plist"), 1u);
}

TEST_F(SpriteFrameCacheTest, WithoutATextureNameThePictureBesideTheListIsUsed) {
    copyData("atlas/atlas.png", "plain.png");
    // The empty metadata gives no texture name, so the name of the list with its ending changed is
    // tried: plain.plist leads to plain.png in the same folder.
    std::string path = put("plain.plist", atlasText(frameEntry("x.png", "{{0,0},{4,4}}"), ""));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(path));
    EXPECT_EQ(cache().findSpriteFrame("x.png")->getTexture()->getPath(), scratch() + "/plain.png");
}

}  // namespace

TEST_F(SpriteFrameCacheTest, AFilePartlyPurgedLoadsItsMissingFramesAgain) {
    const std::string path = "atlas/atlas.plist";
    ASSERT_TRUE(cache().addSpriteFramesWithFile(path));
    size_t all = cache().getSpriteFrameCount();
    // With fewer than two frames the purge would have nothing to drop, and the test would show
    // nothing.
    ASSERT_GE(all, 2u);
    // One frame stays in use; the purge drops the others.
    const std::string kept = "plain.png";
    // The counted reference is what marks the frame as in use. A plain pointer would not stop the
    // purge.
    engine::RefPtr<engine::SpriteFrame> inUse(cache().findSpriteFrame(kept));
    ASSERT_TRUE(inUse);
    cache().removeUnusedSpriteFrames();
    EXPECT_EQ(cache().getSpriteFrameCount(), 1u);
    // Dropping even one frame ends the loaded state. The next call therefore reads the file again
    // instead of returning early, and fills in only what is absent.
    EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded(path));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(path));
    EXPECT_EQ(cache().getSpriteFrameCount(), all);
    EXPECT_EQ(cache().findSpriteFrame(kept), inUse.get());  // the frame in use was not replaced
    EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded(path));
}
