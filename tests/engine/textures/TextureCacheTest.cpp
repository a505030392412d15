/*
 * Checks that the shared texture cache holds one texture for each image file and lets go of it
 * under the right conditions. Names are resolved to full paths, which serve as keys, and failed
 * loads leave no entry. A texture counts as used while a sprite or a sprite frame holds it, and
 * that decides what the purges, the budget trimming and the director's cleanup may drop. A removal
 * listener records paths, so the tests can see which textures went and in what order. The budget
 * belongs to the shared cache, so tests that change it put the old value back.
 */
#include "engine/textures/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "tests/engine/textures/TexturesFixture.h"

namespace {

using engine::TextureCache;

class TextureCacheTest : public texturetest::TexturesTest {
protected:
    TextureCache& cache() { return TextureCache::getInstance(); }
};

TEST_F(TextureCacheTest, OneTexturePerResolvedFile) {
    engine::Texture* byName = cache().addImage("atlas/atlas.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getPath(), data("atlas/atlas.png"));
    EXPECT_EQ(cache().addImage(data("atlas/atlas.png")), byName) << "the absolute path names the same file";
    EXPECT_EQ(cache().getTextureForKey("atlas/atlas.png"), byName);
    EXPECT_EQ(cache().getTextureForKey(data("atlas/atlas.png")), byName);
    EXPECT_EQ(cache().getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, MissingOrBrokenImagesGiveNullAndOneLogLine) {
    EXPECT_EQ(cache().addImage("pictures/nowhere.png"), nullptr);
    EXPECT_EQ(countLogs("pictures/nowhere.png"), 1u);
    // The file exists but is refused by its content, so the logged reason differs from that of a
    // missing file.
    EXPECT_EQ(cache().addImage("fonts/test.fnt"), nullptr) << "a font is not a picture";
    EXPECT_EQ(countLogs("not a PNG or JPEG"), 1u);
    EXPECT_EQ(cache().addImage(""), nullptr);
    EXPECT_EQ(cache().getTextureForKey("pictures/nowhere.png"), nullptr);
    // Failures are not kept as empty entries, so the count stays at zero.
    EXPECT_EQ(cache().getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, UnusedTexturesGoWhileShownOnesStayAndTheListenerHearsOfEach) {
    std::vector<std::string> removed;
    cache().setRemovalListener([&](const engine::Texture& t) { removed.push_back(t.getPath()); });
    // The sprite's hold on its texture is what makes it count as shown. The picture added next has
    // only the cache behind it and is the one to go.
    auto shown = engine::Sprite::create("atlas/atlas.png");
    ASSERT_NE(cache().addImage("fonts/test_0.png"), nullptr);

    cache().removeUnusedTextures();
    EXPECT_EQ(removed, std::vector<std::string>{data("fonts/test_0.png")});
    EXPECT_EQ(cache().getTextureForKey("atlas/atlas.png"), shown->getTexture());
    EXPECT_EQ(cache().getTextureForKey("fonts/test_0.png"), nullptr);

    // Dropped from the cache, the texture lives on in the sprite that shows it.
    cache().removeAllTextures();
    // Removing everything tells the listener about the shown texture too, though the sprite keeps
    // that one alive.
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(cache().getTextureCount(), 0u);
    EXPECT_EQ(shown->getTexture()->getPixelsWide(), 128);
}

TEST_F(TextureCacheTest, RemovingByKeyOrPointer) {
    engine::Texture* a = cache().addImage("atlas/atlas.png");
    engine::Texture* b = cache().addImage("fonts/test_0.png");
    EXPECT_TRUE(cache().removeTextureForKey("atlas/atlas.png"));
    // The second call finds nothing under the key and says so, which lets a caller tell a removal
    // from a miss.
    EXPECT_FALSE(cache().removeTextureForKey("atlas/atlas.png"));
    EXPECT_EQ(cache().getTextureForKey("atlas/atlas.png"), nullptr);
    (void)a;
    cache().removeTexture(b);
    EXPECT_EQ(cache().getTextureCount(), 0u);
    // A null pointer must be accepted and do nothing.
    cache().removeTexture(nullptr);
}

TEST_F(TextureCacheTest, TrimmingKeepsTheMostRecentlyUsedWithinTheBudgetAndEveryShownOne) {
    // Three 64 x 64 pictures of 16 KB each.
    std::vector<std::string> files;
    // The copies have the same pixels but different paths, so they become three separate textures.
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        files.push_back(scratch() + "/" + name);
        std::filesystem::copy_file(data("fonts/test_0.png"), files.back());
    }
    std::vector<std::string> removed;
    cache().setRemovalListener([&](const engine::Texture& t) { removed.push_back(t.getPath()); });
    const size_t saved = cache().getBudget();
    // Room for two pictures: 2 * 64 * 64 * 4 = 32768 bytes, while three take 49152.
    cache().setBudget(2 * 64 * 64 * 4);
    for (const auto& f : files) ASSERT_NE(cache().addImage(f), nullptr);
    ASSERT_NE(cache().addImage(files[0]), nullptr);  // a is used again: b is now the oldest
    // Adding pictures does not trim by itself. The cache stays over its budget until trimToBudget
    // is called.
    EXPECT_EQ(cache().getBytesHeld(), 3u * 64 * 64 * 4);

    cache().trimToBudget();
    // The order of use is now b, c, a. Dropping b alone brings the total down to 32768, which just
    // fits, so trimming stops there.
    EXPECT_EQ(removed, std::vector<std::string>{files[1]});
    EXPECT_EQ(cache().getBytesHeld(), 2u * 64 * 64 * 4);

    // A shown picture stays whatever the budget; the rest go.
    auto shown = engine::Sprite::create(files[2]);
    cache().setBudget(0);
    cache().trimToBudget();
    EXPECT_EQ(removed, (std::vector<std::string>{files[1], files[0]}));
    EXPECT_EQ(cache().getTextureForKey(files[2]), shown->getTexture());
    cache().setBudget(saved);
}

TEST_F(TextureCacheTest, DirectorPurgeDropsWhatNothingShowsBeyondTheBudget) {
    const size_t saved = cache().getBudget();
    // With no budget, a texture survives the purge only if something uses it, which makes the
    // result exact.
    cache().setBudget(0);
    auto& frames = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("atlas/atlas.plist"));
    auto scene = runScene();
    auto shown = engine::Sprite::createWithSpriteFrameName("plain.png");
    scene->addChild(shown);
    // The font is loaded without a label, and the picture below is its page, so nothing on screen
    // holds either of them.
    ASSERT_NE(engine::FontCache::getInstance().getBitmapFont("fonts/test.fnt"), nullptr);
    ASSERT_NE(cache().addImage("fonts/test_0.png"), nullptr);

    engine::Director::getInstance().purgeCachedData();

    // The sprite holds its frame and the frame holds the atlas texture, so this one sprite keeps
    // both in their caches.
    EXPECT_EQ(frames.findSpriteFrame("plain.png"), shown->getSpriteFrame());
    EXPECT_EQ(frames.findSpriteFrame("nine.png"), nullptr);
    EXPECT_EQ(frames.getSpriteFrameCount(), 1u);
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("atlas/atlas.plist"))
        << "part of it was dropped, so loading it again must bring that back";
    EXPECT_NE(cache().getTextureForKey("atlas/atlas.png"), nullptr)
        << "the shown frame holds the atlas texture";
    EXPECT_EQ(cache().getTextureForKey("fonts/test_0.png"), nullptr);

    // Once the sprite goes, the next purge takes the frame and then its texture in one go.
    shown->removeFromParent();
    // Two holders have to let go: the scene, by the call above, and this variable. With either
    // left, the frame would still count as used.
    shown.reset();
    // Frames must be purged ahead of textures within this call, because a cached frame holds its
    // texture and would keep it for another round.
    engine::Director::getInstance().purgeCachedData();
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("atlas/atlas.plist"));
    EXPECT_EQ(cache().getTextureCount(), 0u);

    // Within the budget the pictures stay for the next screen, though nothing shows them.
    cache().setBudget(saved);
    ASSERT_TRUE(frames.addSpriteFramesWithFile("atlas/atlas.plist"));
    engine::Director::getInstance().purgeCachedData();
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
    EXPECT_NE(cache().getTextureForKey("atlas/atlas.png"), nullptr);
}

}  // namespace
