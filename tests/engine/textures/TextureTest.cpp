/*
 * Checks how image sizes are read from PNG and JPEG headers, and how textures behave when they
 * come from a file or from pixels in memory. Small builders put together just enough header bytes
 * for a size to be read, with no picture data behind them. File textures know their path and size
 * but keep no pixels and refuse updates. Generated ones have no path, and their version goes up
 * when an update is accepted and stays put when one is refused.
 */
#include "engine/textures/Texture.h"

#include <gtest/gtest.h>

#include "tests/engine/textures/TexturesFixture.h"

using engine::Texture;
using texturetest::pngHeader;

namespace {

// Built byte by byte so that zeros are kept, which a plain string literal would end at. The ints
// are cast one at a time because values such as 0xFF may not fit a signed char.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

// Both sizes are written high byte first, height before width: 1200 across is 0x04B0 and becomes
// 04 B0. The length of 17 counts its own two bytes but not the marker. The nine component bytes
// are zeros, as the size does not depend on them.
std::string frameHeader(int marker, int w, int h) {
    // Length 17: precision, height, width, three components of three bytes.
    return bytes(
               {0xFF, marker, 0x00, 0x11, 0x08, (h >> 8) & 0xFF, h & 0xFF, (w >> 8) & 0xFF, w & 0xFF, 0x03}) +
           std::string(9, '\0');
}

// A JPEG start, application segments of the given lengths, then a frame header of the given marker.
std::string jpeg(int sofMarker, int w, int h, std::vector<size_t> appLengths = {16}, bool fillBytes = false) {
    std::string s = bytes({0xFF, 0xD8});
    for (size_t len : appLengths) {
        s += bytes({0xFF, 0xE1, int(len >> 8) & 0xFF, int(len) & 0xFF});
        // A segment's length includes its own two bytes, so 16 means 14 bytes of filler. Lengths
        // must lie from 2 to 65535: below that the subtraction wraps round, above it the two
        // written bytes no longer hold the value.
        s += std::string(len - 2, 'x');
    }
    if (fillBytes) s += bytes({0xFF, 0xFF});
    return s + frameHeader(sofMarker, w, h);
}

TEST(TextureHeader, ReadsThePixelSizeOrSaysWhyNot) {
    struct Case {
        const char* what;
        std::string data;
        int w, h;  // 0: an error is expected
        const char* error;
    };
    // The marker 0xC4 lies among the frame markers but is a Huffman table, so its 5x6 must be
    // passed over for the 8x7 that follows. In a PNG the signature and a length fill bytes 0 to
    // 11, the chunk type is at 12, the width at 16 and the height at 20, so a cut at 20 loses the
    // height. In the garbage case an empty segment of length 2 is followed by 0x12 where a
    // marker's 0xFF is due.
    const Case cases[] = {
        {"png", pngHeader(640, 1136), 640, 1136, ""},
        {"baseline jpeg", jpeg(0xC0, 320, 200), 320, 200, ""},
        {"progressive jpeg", jpeg(0xC2, 17, 9), 17, 9, ""},
        {"jpeg with fill bytes before a marker", jpeg(0xC0, 5, 6, {16}, true), 5, 6, ""},
        {"huffman table is not a frame", jpeg(0xC4, 5, 6) + frameHeader(0xC0, 8, 7), 8, 7, ""},
        {"text", "hello, this is not a picture", 0, 0, "not a PNG or JPEG"},
        {"png cut short", pngHeader(4, 4).substr(0, 20), 0, 0, "cut short"},
        {"png without IHDR", pngHeader(4, 4).replace(12, 4, "IDAT"), 0, 0, "IHDR"},
        {"png of zero width", pngHeader(0, 4), 0, 0, "zero"},
        {"png too large", pngHeader(100000, 4), 0, 0, "larger than"},
        {"jpeg image data before a frame", bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 4, 0, 0}), 0, 0,
         "no frame header"},
        {"jpeg segment of length 0", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0}), 0, 0, "bad length"},
        {"jpeg cut inside its metadata", jpeg(0xC0, 5, 6, {300}).substr(0, 100), 0, 0, "cut short"},
        {"jpeg garbage between segments", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0x12, 0xFF, 0xC0}), 0, 0,
         "marker"},
        {"empty", "", 0, 0, "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        // Starting from -1 means that a reader which reports success without setting the size
        // cannot match a case.
        int w = -1, h = -1;
        std::string error;
        bool ok = engine::readImageSize(c.data, w, h, error);
        if (c.w) {
            EXPECT_TRUE(ok) << c.what << ": " << error;
            EXPECT_EQ(w, c.w) << c.what;
            EXPECT_EQ(h, c.h) << c.what;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        }
    }
}

class TextureFileTest : public texturetest::TexturesTest {};

TEST_F(TextureFileTest, FileTexturesKnowPathAndSizeButNoPixels) {
    auto t = Texture::createFromFile(data("atlas/atlas.png"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPath(), data("atlas/atlas.png"));
    EXPECT_FALSE(t->isGenerated());
    EXPECT_EQ(t->getPixelsWide(), 128);
    EXPECT_EQ(t->getPixelsHigh(), 64);
    EXPECT_EQ(t->getContentSize(), engine::Size(128, 64));
    EXPECT_EQ(t->getPixels(), nullptr);
    // The pointer carries no length, so the caller must supply width * height * 4 bytes, here 4
    // for one pixel. The update is refused because a file texture has no pixels to change.
    EXPECT_FALSE(t->updatePixels(0, 0, 1, 1, std::vector<uint8_t>(4).data()));
}

TEST_F(TextureFileTest, JpegWithMetadataBeyondTheFirstReadIsStillSized) {
    // Camera pictures carry large metadata before the frame header.
    std::string path = put("big.jpg", jpeg(0xC0, 1200, 900, {65000, 65000}));
    auto t = Texture::createFromFile(path);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPixelsWide(), 1200);
    EXPECT_EQ(t->getPixelsHigh(), 900);
}

TEST_F(TextureFileTest, ErrorsNameTheFile) {
    std::string error;
    EXPECT_FALSE(Texture::createFromFile(scratch() + "/missing.png", &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
    std::string notImage = put("notes.png", "just words");
    EXPECT_FALSE(Texture::createFromFile(notImage, &error));
    EXPECT_NE(error.find(notImage), std::string::npos) << error;
    EXPECT_NE(error.find("not a PNG or JPEG"), std::string::npos) << error;
    EXPECT_FALSE(Texture::createFromFile(scratch(), &error)) << "a folder is not a picture";
}

TEST(GeneratedTexture, PixelUpdatesStayInsideAndBumpTheVersion) {
    // A 2x2 picture needs 2 * 2 * 4 = 16 bytes, so 15 is one short.
    EXPECT_FALSE(Texture::createFromPixels(2, 2, std::vector<uint8_t>(15)));
    EXPECT_FALSE(Texture::createFromPixels(0, 2, {}));
    auto t = Texture::createFromPixels(4, 3, std::vector<uint8_t>(4 * 3 * 4, 0));
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isGenerated());
    EXPECT_TRUE(t->getPath().empty());
    unsigned v0 = t->getVersion();

    const std::vector<uint8_t> block = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};  // 2 x 2
    // The block is packed with no gaps: its first 8 bytes go to row 1 and the next 8 to row 2,
    // both starting at column 2.
    ASSERT_TRUE(t->updatePixels(2, 1, 2, 2, block.data()));
    const auto& px = *t->getPixels();
    // Row times width plus column gives the pixel, times 4 the byte: (1 * 4 + 2) * 4 = 24.
    EXPECT_EQ(px[(1 * 4 + 2) * 4], 1);  // row 1, column 2
    EXPECT_EQ(px[(1 * 4 + 3) * 4], 5);  // row 1, column 3
    EXPECT_EQ(px[(2 * 4 + 2) * 4], 9);  // row 2, column 2
    EXPECT_EQ(px[(0 * 4 + 2) * 4], 0);  // untouched
    EXPECT_GT(t->getVersion(), v0);

    unsigned v1 = t->getVersion();
    // The texture is 4x3. Two columns from 3 would end at 5, and below, two rows from 2 would end
    // at 4.
    EXPECT_FALSE(t->updatePixels(3, 1, 2, 2, block.data())) << "sticks out on the right";
    EXPECT_FALSE(t->updatePixels(0, 2, 2, 2, block.data())) << "sticks out at the bottom";
    EXPECT_FALSE(t->updatePixels(-1, 0, 2, 2, block.data()));
    // This form replaces the whole picture and checks the byte count, which for 8x8 must be 256.
    EXPECT_FALSE(t->updatePixels(8, 8, std::vector<uint8_t>(3)));
    // Refused updates must leave the version alone, since a change in it is the sign that the
    // pixels are new.
    EXPECT_EQ(t->getVersion(), v1);

    // Replacing everything may also change the size, and the content size has to follow.
    ASSERT_TRUE(t->updatePixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 7)));
    EXPECT_EQ(t->getPixelsWide(), 8);
    EXPECT_EQ(t->getContentSize(), engine::Size(8, 8));
}

}  // namespace
