/*
 * Checks the audio backend that plays no sound but keeps a list of calls and the state they lead
 * to. Tests call it as a game would, then compare the playing state, the returned effect ids and
 * the recorded AudioCall entries. State and list are separate: a call that changes nothing is
 * still recorded, and clear() empties only the list. The last test covers the shared AudioEngine
 * instance, which falls back to a recording one.
 */
#include "engine/backends/headless/RecordingAudio.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::AudioCall;
using engine::AudioEngine;
using engine::RecordingAudio;

TEST(RecordingAudio, MusicPlaysFromPlayUntilStopAndAnEmptyPathChangesNothing) {
    RecordingAudio audio;
    EXPECT_FALSE(audio.isMusicPlaying());

    audio.playMusic("bgm/menu.ogg", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(audio.musicPath(), "bgm/menu.ogg");
    EXPECT_TRUE(audio.musicLoops());

    // The path is empty and loop differs from the running track, so taking over either argument
    // would show in the checks.
    audio.playMusic("", false);
    EXPECT_TRUE(audio.isMusicPlaying()) << "an empty path must not stop the track that plays";
    EXPECT_EQ(audio.musicPath(), "bgm/menu.ogg");

    audio.playMusic("bgm/job.ogg", false);
    EXPECT_EQ(audio.musicPath(), "bgm/job.ogg");
    EXPECT_FALSE(audio.musicLoops());

    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.musicPath(), "");

    audio.playMusic("", true);
    EXPECT_FALSE(audio.isMusicPlaying()) << "an empty path plays nothing";

    // Calls with an empty path are in the list too, although they changed nothing. The trailing
    // space in some entries comes from joining the name with an empty path.
    std::vector<std::string> names;
    for (const AudioCall& c : audio.calls()) names.push_back(c.name + " " + c.path);
    EXPECT_EQ(names, (std::vector<std::string>{"playMusic bgm/menu.ogg", "playMusic ",
                                               "playMusic bgm/job.ogg", "stopMusic ", "playMusic "}));
}

TEST(RecordingAudio, EffectsGetIncreasingIdsAndRecordTheirArguments) {
    RecordingAudio audio;
    unsigned a = audio.playEffect("se/button.ogg");
    unsigned b = audio.playEffect("se/tap.ogg", true, 1.5f, -0.5f, 0.25f);
    // Returns 0 instead of an id but is still recorded, which is why four playEffect entries are
    // expected below.
    unsigned none = audio.playEffect("");
    unsigned c = audio.playEffect("se/button.ogg");
    EXPECT_GT(a, 0u);
    EXPECT_GT(b, a);
    EXPECT_EQ(none, 0u) << "nothing played, so no id to stop";
    EXPECT_GT(c, b);

    audio.stopEffect(b);
    audio.stopAllEffects();

    auto effects = audio.callsNamed("playEffect");
    ASSERT_EQ(effects.size(), 4u);
    // Filled by position: name, path, loop, pitch, pan, gain, volume, effect id. The volume stays
    // 0 because playEffect does not set one.
    AudioCall expected{"playEffect", "se/tap.ogg", true, 1.5f, -0.5f, 0.25f, 0.0f, b};
    EXPECT_EQ(effects[1], expected);
    EXPECT_EQ(effects[0].describe(),
              "playEffect se/button.ogg loop=0 pitch=1 pan=0 gain=1 id=" + std::to_string(a));
    EXPECT_EQ(audio.callsNamed("stopEffect").at(0).effectId, b);
    EXPECT_EQ(audio.calls().back().name, "stopAllEffects");
}

TEST(RecordingAudio, VolumesAreClampedToTheUnitRange) {
    struct Case {
        float given;
        float kept;
    };
    // NAN needs a case of its own: ordered comparisons with it are false, so a clamp built on them
    // alone could let it through.
    const Case cases[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f}, {7.0f, 1.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        RecordingAudio audio;
        audio.setMusicVolume(c.given);
        audio.setEffectsVolume(c.given);
        EXPECT_EQ(audio.getMusicVolume(), c.kept) << c.given;
        EXPECT_EQ(audio.getEffectsVolume(), c.kept) << c.given;
        // The last call is setEffectsVolume, and its entry holds the clamped value, not the given
        // one: 7 is recorded as 1.
        EXPECT_EQ(audio.calls().back().volume, c.kept) << c.given;
    }
}

TEST(RecordingAudio, ClearForgetsCallsButKeepsThePlayingState) {
    RecordingAudio audio;
    audio.preloadMusic("bgm/menu.ogg");
    audio.preloadEffect("se/ok.ogg");
    audio.playMusic("bgm/menu.ogg", true);
    unsigned before = audio.playEffect("se/ok.ogg");
    audio.setEffectsVolume(0.3f);
    ASSERT_EQ(audio.calls().size(), 5u);

    audio.clear();
    EXPECT_TRUE(audio.calls().empty());
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(audio.musicPath(), "bgm/menu.ogg");
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.3f);
    // The id counter belongs to the state that clear() keeps, so an id from before it cannot be
    // mistaken for a newer effect.
    EXPECT_GT(audio.playEffect("se/ok.ogg"), before) << "ids never repeat, even across clear()";
}

TEST(AudioEngine, DefaultsToARecordingAudioAndNullRestoresIt) {
    // The instance is shared by the whole process, so start from the default whatever ran earlier.
    AudioEngine::setInstance(nullptr);
    auto* recording = dynamic_cast<RecordingAudio*>(&AudioEngine::getInstance());
    ASSERT_NE(recording, nullptr);
    AudioEngine::getInstance().playMusic("bgm/menu.ogg", true);
    EXPECT_EQ(recording->musicPath(), "bgm/menu.ogg");

    auto mine = std::make_unique<RecordingAudio>();
    // Taken before the move, since setInstance takes over ownership and leaves mine empty.
    RecordingAudio* raw = mine.get();
    AudioEngine::setInstance(std::move(mine));
    EXPECT_EQ(&AudioEngine::getInstance(), raw);

    // Also leaves the default in place for later tests. The music started on the first default
    // instance must not carry over to this one.
    AudioEngine::setInstance(nullptr);
    auto* fresh = dynamic_cast<RecordingAudio*>(&AudioEngine::getInstance());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isMusicPlaying());
}
