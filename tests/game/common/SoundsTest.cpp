/*
 * Checks that Sounds keeps the audio engine and the track path recorded in DataManager in step,
 * and that it obeys the music and effect switches. The tests call Sounds, then inspect the calls
 * the fixture's audio object has logged and the recorded path.
 */
#include "Common/Sounds.h"

#include "Common/DataManager.h"
#include "tests/game/support/GameFixture.h"

using common::DataManager;
using common::Sounds;

class SoundsTest : public gametest::GameTest {
protected:
    // Counts over the whole log, so expectations within a test are running totals, not calls since
    // the last check.
    int count(const std::string& call) {
        int n = 0;
        for (auto& c : audio->calls())
            if (c.name == call) ++n;
        return n;
    }
};

TEST_F(SoundsTest, SameTrackTwiceKeepsPlayingAndAnotherTrackReplacesIt) {
    std::string menu = Sounds::getBgmPath("menu");
    // An unknown name gives an empty path, and comparing two empty paths further down would prove
    // nothing.
    ASSERT_FALSE(menu.empty());
    Sounds::playBgm("menu", Sounds::Repeat::Loop);
    Sounds::playBgm("menu", Sounds::Repeat::Loop);
    EXPECT_EQ(count("playMusic"), 1);
    EXPECT_EQ(DataManager::getInstance().getPlayingBgmPath().asString(), menu);

    Sounds::playBgm("job_conveni", Sounds::Repeat::Loop);
    // Changing tracks stops the old one once and starts the new one, which brings playMusic to 2.
    EXPECT_EQ(count("stopMusic"), 1);
    EXPECT_EQ(count("playMusic"), 2);
    EXPECT_EQ(audio->musicPath(), Sounds::getBgmPath("job_conveni"));
}

TEST_F(SoundsTest, RecordedTrackThatIsSilentAfterLaunchStartsAgain) {
    DataManager::getInstance().setPlayingBgmPath(Sounds::getBgmPath("menu").c_str());
    // Recorded from the last run, but nothing is playing now.
    Sounds::playBgm("menu", Sounds::Repeat::Loop);
    // A matching record alone must not suppress playback, or the game would stay silent after a
    // restart.
    EXPECT_EQ(count("playMusic"), 1);
}

TEST_F(SoundsTest, SwitchesSilenceMusicAndEffects) {
    auto& data = DataManager::getInstance();
    data.setBgmEnable(false);
    // A marker value: it would be overwritten if playBgm recorded the track before looking at the
    // switch.
    data.setPlayingBgmPath("previous.ogg");
    Sounds::playBgm("menu", Sounds::Repeat::Loop);
    EXPECT_EQ(count("playMusic"), 0);
    EXPECT_EQ(data.getPlayingBgmPath().asString(), "previous.ogg");

    data.setSeEnable(false);
    // 0 is the effect id that means nothing was played.
    EXPECT_EQ(Sounds::playSE("button"), 0u);
    EXPECT_EQ(count("playEffect"), 0);
    data.setSeEnable(true);
    EXPECT_NE(Sounds::playSE("button"), 0u);
}

TEST_F(SoundsTest, UnknownNamesResolveToTheEmptyPathWhichIsRecorded) {
    EXPECT_EQ(Sounds::getSePath("no_such_sound"), "");
    Sounds::playBgm("no_such_track", Sounds::Repeat::Loop);
    // The empty path is distinct from "stop", which only the stopBgm call below records.
    EXPECT_EQ(DataManager::getInstance().getPlayingBgmPath().asString(), "");
    Sounds::stopBgm();
    EXPECT_EQ(DataManager::getInstance().getPlayingBgmPath().asString(), "stop");
}

TEST_F(SoundsTest, PreloadNamesEveryListedSound) {
    Sounds::preload();
    // These totals have to change together with the preload list. The loop below catches a listed
    // name that has no path, since such a lookup gives "" instead of failing.
    EXPECT_EQ(count("preloadMusic"), 5);
    EXPECT_EQ(count("preloadEffect"), 10);
    for (auto& c : audio->calls()) {
        if (c.name == "preloadMusic" || c.name == "preloadEffect") {
            EXPECT_FALSE(c.path.empty()) << c.describe();
        }
    }
}
