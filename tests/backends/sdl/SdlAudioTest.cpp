/*
 * Plays generated sounds through SdlAudio and checks what it reports back about effects, music and
 * volumes. The fixture writes two WAV tones and one unreadable file into a temporary folder and
 * makes that folder the search path, so tests name sounds by relative path. Each test builds its
 * own SdlAudio after that setup. Effects are followed by the id that playEffect returns, where 0
 * means nothing plays, while music is a single track without an id.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/backends/sdl/SdlAudio.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

// WAV numbers are little-endian, so the low byte goes out first whatever the host's byte order:
// 22050 is 0x5622 and is written as 22 56.
void put16(std::ofstream& o, uint16_t v) {
    o.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8));
}
void put32(std::ofstream& o, uint32_t v) {
    put16(o, static_cast<uint16_t>(v & 0xffff));
    put16(o, static_cast<uint16_t>(v >> 16));
}

// A mono 16-bit PCM tone, long enough to be still playing when checked.
void writeTone(const std::filesystem::path& path, double seconds) {
    const uint32_t rate = 22050;
    const auto samples = static_cast<uint32_t>(rate * seconds);
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own eight leading bytes. The remaining header is 36 bytes and
    // each sample takes 2, so 3 seconds give 66150 samples, 132300 data bytes and a size of
    // 132336.
    put32(o, 36 + samples * 2);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1);  // PCM
    put16(o, 1);  // mono
    put32(o, rate);
    put32(o, rate * 2);
    put16(o, 2);
    put16(o, 16);
    o.write("data", 4);
    put32(o, samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        put16(o, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
}

// Runs SDL_mixer for real on SDL's dummy audio driver, which mixes in real time with no device.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its audio driver when audio is initialised, so the variable has to be set
        // before a test constructs its SdlAudio.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = std::filesystem::temp_directory_path() / ("sdlaudio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "se");
        writeTone(dir / "se" / "tone.wav", 3.0);
        writeTone(dir / "bgm.wav", 3.0);
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test tries to load it.
        std::ofstream(dir / "se" / "noise.wav") << "not a sound";
        FileUtils::getInstance().setSearchPaths({dir.string()});
    }
    void TearDown() override {
        // FileUtils is shared by the whole process, so the folder is taken off the search path
        // before it is deleted.
        FileUtils::getInstance().setSearchPaths({});
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(SdlAudioTest, EffectsPlayUntilStoppedByTheirOwnId) {
    SdlAudio audio;
    ASSERT_TRUE(audio.isDeviceOpen());
    audio.preloadEffect("se/tone.wav");
    unsigned a = audio.playEffect("se/tone.wav");
    unsigned b = audio.playEffect("se/tone.wav", true, 1.0f, -0.5f, 0.5f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio.isEffectPlaying(a));
    audio.stopEffect(a);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b)) << "stopping one effect leaves the others";
    audio.stopEffect(a);  // a second stop of a finished id touches nothing
    EXPECT_TRUE(audio.isEffectPlaying(b));
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(b));
}

TEST_F(SdlAudioTest, ADeviceOpenedLaterStartsTheMusicAskedForBefore) {
    SdlAudio audio(SdlAudio::Device::OpenLater);
    EXPECT_FALSE(audio.isDeviceOpen());
    audio.preloadEffect("se/tone.wav");
    audio.playMusic("bgm.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying()) << "the game sees the music it asked for";
    EXPECT_EQ(audio.playEffect("se/tone.wav"), 0u) << "effects before the device are silent";
    ASSERT_TRUE(audio.openDevice());
    EXPECT_TRUE(audio.isMusicPlaying());
    unsigned id = audio.playEffect("se/tone.wav");
    // Zero before openDevice and nonzero after it, for the same preloaded file, shows that the
    // device was what the effect lacked.
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(audio.isEffectPlaying(id));
    EXPECT_TRUE(audio.openDevice()) << "a second open changes nothing";
    EXPECT_TRUE(audio.isEffectPlaying(id));
}

TEST_F(SdlAudioTest, MissingOrBrokenSoundsPlayNothing) {
    SdlAudio audio;
    ASSERT_TRUE(audio.isDeviceOpen());
    // Three ways to fail give the same id 0: no such file, a file that does not decode, and an
    // empty name.
    EXPECT_EQ(audio.playEffect("se/missing.wav"), 0u);
    EXPECT_EQ(audio.playEffect("se/noise.wav"), 0u);
    EXPECT_EQ(audio.playEffect(""), 0u);
    audio.playMusic("bgm.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    // A track that cannot be loaded replaces the one playing with silence.
    audio.playMusic("missing.ogg", true);
    EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(SdlAudioTest, MusicPlaysOneTrackAndVolumesAreClamped) {
    SdlAudio audio;
    ASSERT_TRUE(audio.isDeviceOpen());
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.preloadMusic("bgm.wav");
    audio.playMusic("bgm.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());

    // Values below 0 become 0 and values above 1 become 1. NaN needs care because its comparisons
    // are false, so a plain min and max test would let it through; here it must read back as 0.
    struct Case {
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        audio.setMusicVolume(c.in);
        audio.setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio.getMusicVolume(), c.out) << c.in;
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.out) << c.in;
    }
}

}  // namespace
