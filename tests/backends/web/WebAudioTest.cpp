#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/backends/web/WebAudio.h"

using namespace engine;

namespace {

// Records what the page would be told.
class RecordingPort : public AudioPort {
public:
    void load(const std::string& p) override { calls.push_back("load " + p); }
    void playMusic(const std::string& p, bool loop) override {
        calls.push_back("music " + p + (loop ? " loop" : ""));
    }
    void stopMusic() override { calls.push_back("stop music"); }
    void setMusicVolume(float v) override { calls.push_back("music volume " + std::to_string(v)); }
    void playEffect(unsigned id, const std::string& p, bool, float pitch, float pan, float gain) override {
        calls.push_back("effect " + std::to_string(id) + " " + p + " pitch " + std::to_string(pitch) + " pan " +
                        std::to_string(pan) + " gain " + std::to_string(gain));
    }
    void stopEffect(unsigned id) override { calls.push_back("stop " + std::to_string(id)); }
    void stopAllEffects() override { calls.push_back("stop all"); }
    void setEffectsVolume(float v) override { calls.push_back("effects volume " + std::to_string(v)); }
    void suspend() override { calls.push_back("suspend"); }
    void resume() override { calls.push_back("resume"); }
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST(WebAudio, MusicWaitsForTheFirstTouchAndEffectsBeforeItAreDropped) {
    RecordingPort port;
    WebAudio audio(port);
    audio.playMusic("bgm/menu.ogg", true);
    EXPECT_TRUE(audio.isMusicPlaying()) << "the game sees its music as playing";
    EXPECT_EQ(audio.playEffect("se/tap.ogg"), 0u) << "an effect before the touch would sound late";
    EXPECT_EQ(port.take(), (Calls{"load bgm/menu.ogg"}));
    audio.unlock();
    EXPECT_EQ(port.take(), (Calls{"music bgm/menu.ogg loop"}));
    audio.unlock();
    EXPECT_TRUE(port.take().empty()) << "a second touch changes nothing";
    EXPECT_EQ(audio.playEffect("se/tap.ogg"), 1u);
}

TEST(WebAudio, AHiddenPageIsSilentAndTheMusicAskedForMeanwhileStartsWhenShown) {
    RecordingPort port;
    WebAudio audio(port);
    audio.unlock();
    audio.pageHidden();
    audio.playMusic("bgm/room.ogg", false);
    EXPECT_EQ(audio.playEffect("se/tap.ogg"), 0u);
    audio.pageShown();
    EXPECT_EQ(port.take(), (Calls{"suspend", "load bgm/room.ogg", "resume", "music bgm/room.ogg"}));
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.stopMusic();
    EXPECT_EQ(port.take(), (Calls{"stop music"})) << "stopping what does not play tells the page nothing";
}

TEST(WebAudio, VolumesAndEffectParametersAreHeldToTheirRange) {
    RecordingPort port;
    WebAudio audio(port);
    audio.unlock();
    struct Case {
        float asked, kept;
    } volumes[] = {{0.5f, 0.5f}, {-1, 0}, {7, 1}, {NAN, 0}};
    for (const Case& c : volumes) {
        audio.setMusicVolume(c.asked);
        audio.setEffectsVolume(c.asked);
        EXPECT_EQ(audio.getMusicVolume(), c.kept);
        EXPECT_EQ(audio.getEffectsVolume(), c.kept);
    }
    port.take();
    unsigned id = audio.playEffect("se/a.ogg", false, NAN, 9, 2);
    EXPECT_EQ(port.take(), (Calls{"effect 1 se/a.ogg pitch 1.000000 pan 1.000000 gain 1.000000"}));
    audio.stopEffect(id);
    audio.stopEffect(0);
    audio.stopAllEffects();
    EXPECT_EQ(port.take(), (Calls{"stop 1", "stop all"}));
    EXPECT_EQ(audio.playEffect(""), 0u);
}

}  // namespace
