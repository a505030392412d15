/*
 * Runs small text scripts against a live scene and checks the outcome, the printed output, the
 * stored values and the recorded sounds and host calls. The fixture installs headless and
 * recording services as the engine's global instances and gives the driver plain pointers to the
 * same objects, so scene and script share one audio record, one clock and one host. Script text
 * goes through run, and files with includes through runFile; each call builds a new driver and
 * empties the output. The key-value store keeps its values between runs of one test, so counts
 * carry on unless a test sets them back.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppFixture.h"
#include "app/ScriptDriver.h"
#include "app/VirtualClock.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/headless/HeadlessTextInput.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "hosts/desktop/DesktopHostBridge.h"
#include "hosts/desktop/RecordingHostBridge.h"
#include "tests/e2e/TestScene.h"

using app::ScriptDriver;

namespace {

// The driver with every service a headless run has, over the engine-only test scene.
class ScriptDriverTest : public apptest::AppTest {
protected:
    // The test scene must be registered before any script runs, because run opens it by name.
    // Ownership is split: the global instances own the audio, text input and host, while services
    // keeps raw pointers taken before each unique_ptr is moved away.
    void SetUp() override {
        AppTest::SetUp();
        e2e::registerTestScene();
        // Time starts at 1000 and moves with the frames a script runs or with its now command, so
        // tests can compare exact clock values.
        clock = std::make_unique<app::VirtualClock>(1000);
        auto audio = std::make_unique<engine::RecordingAudio>();
        services.audio = audio.get();
        engine::AudioEngine::setInstance(std::move(audio));
        auto text = std::make_unique<engine::HeadlessTextInput>();
        services.textInput = text.get();
        engine::TextInput::setInstance(std::move(text));
        desktop::DesktopHostBridge::Options o;
        o.mode = desktop::DesktopHostBridge::Mode::Headless;
        auto host = std::make_unique<desktop::DesktopHostBridge>(o);
        services.desktopHost = host.get();
        // The recording bridge takes ownership of the headless one and becomes the global
        // instance, so calls from the scene pass through the record. services.desktopHost still
        // points at the inner bridge and stays valid only as long as the wrapper lives.
        auto rec = std::make_unique<desktop::RecordingHostBridge>(std::move(host));
        services.host = rec.get();
        Ext::HostBridge::setInstance(std::move(rec));
        services.clock = clock.get();
        // Both hooks append to one string, so a test can check the order of the calls as well as
        // the fact of them.
        services.enteredBackground = [this] { lifecycle += "background;"; };
        services.willEnterForeground = [this] { lifecycle += "foreground;"; };
    }
    // Goes roughly backwards through SetUp. The director is reset first, while the host, text
    // input and audio still exist, so that scene code running during the reset finds its services.
    // After the setInstance calls the raw pointers in services must not be used.
    void TearDown() override {
        engine::Director::getInstance().reset();
        Ext::HostBridge::setInstance(nullptr);
        engine::TextInput::setInstance(nullptr);
        engine::AudioEngine::setInstance(nullptr);
        clock.reset();
        AppTest::TearDown();
    }
    // Runs the script (the test scene is opened first) and keeps what it printed.
    int run(const std::string& script) {
        std::istringstream in("open test-scene\n" + script);
        // Emptied so that a search cannot match text left by an earlier run of the same test.
        output.str("");
        return ScriptDriver(services, output).run(in);
    }
    // Writes a script file (folders made as needed) in the test's folder.
    std::string writeScript(const std::string& name, const std::string& text) {
        std::filesystem::path file = dir / name;
        // An ofstream creates no folders, and a name such as frag/taps.inc needs one.
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read at once.
        std::ofstream(file) << text;
        return file.string();
    }
    // Runs a script file from the test's folder, so its includes are found beside it.
    int runFile(const std::string& name, const std::string& text) {
        std::string path = writeScript(name, text);
        std::ifstream in(path);
        output.str("");
        // The path goes along with the stream so that includes are looked up from the script's own
        // folder. Unlike run, nothing is put in front of the text: it must open the scene itself,
        // and its line numbers are the file's own.
        return ScriptDriver(services, output).run(in, path);
    }
    // The stored count outlives a scene. The label of a newly opened scene shows count 0 until the
    // first tap and then the stored number, so the two can differ for a while.
    static int count() { return engine::KeyValueStore::getInstance().getIntegerForKey("test_count"); }

    // Owned by the fixture and not by a global instance; services.clock is a plain pointer to it.
    std::unique_ptr<app::VirtualClock> clock;
    app::DriverServices services;
    std::ostringstream output;
    std::string lifecycle;
};

// One script looks at the same two taps from several sides: the label, the store, the sound record
// and the host record. The searches for the scene and the stored value include the newline, so
// test_count=2 cannot match a longer number such as 20.
TEST_F(ScriptDriverTest, TapsReachTheButtonAndItsEffectsCanBeChecked) {
    EXPECT_EQ(run("scene\n"
                  "tap btnCount\n"
                  "tap btnCount\n"
                  "expect labelCount text count 2\n"
                  "get test_count\n"
                  "sounds\n"
                  "host-calls\n"
                  "host-calls\n"
                  "print labelCount\n"),
              ScriptDriver::Passed)
        << output.str();
    std::string out = output.str();
    EXPECT_NE(out.find("scene TestView\n"), std::string::npos) << out;
    EXPECT_NE(out.find("test_count=2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("playEffect se/button.ogg"), std::string::npos) << out;
    // Each host call once: the second host-calls has nothing new to print.
    EXPECT_NE(out.find("trackEvent \"test\" \"count\" \"1\"\ntrackEvent \"test\" \"count\" \"2\"\n"),
              std::string::npos)
        << out;
    EXPECT_NE(
        out.find("Label name=\"labelCount\" tag=-1 visible=yes text=\"count 2\" position=(320.0,880.0)"),
        std::string::npos)
        << out;
}

TEST_F(ScriptDriverTest, ADialogTakesTheTouchesMeantForWhatLiesBeneath) {
    // A tap on a covered button is not a failure: the command passes and the touch goes to
    // whatever lies on top. That is why the count has to be checked after it, first 0 with the
    // dialog open and then 1 once it is closed.
    EXPECT_EQ(run("tap btnDialog\n"
                  "expect dialog/btnClose visible\n"
                  "tap btnCount\n"
                  "expect labelCount text count 0\n"
                  "tap dialog/btnClose\n"
                  "expect dialog missing\n"
                  "tap btnCount\n"
                  "expect labelCount text count 1\n"),
              ScriptDriver::Passed)
        << output.str();
}

// Failed means that a well-formed command did not get what it asked for: a state that does not
// hold, a node that is not there. Error means that the line cannot be carried out at all: a bad
// number, an unknown word, a block without its end, or a service that is absent, as the renderer
// is here for screenshot.
TEST_F(ScriptDriverTest, FailuresAndErrorsStopTheScriptWithTheirLine) {
    struct Case {
        const char* line;
        int outcome;
        const char* says;  // part of the printed line
    } cases[] = {
        {"expect btnCount hidden", ScriptDriver::Failed,
         "FAIL line 2: expect btnCount hidden: it is visible"},
        {"expect btnHidden visible", ScriptDriver::Failed, "hidden by an ancestor"},
        {"expect nothing exists", ScriptDriver::Failed, "no node matches nothing"},
        {"expect btnCount missing", ScriptDriver::Failed, "found ControlButton"},
        {"expect labelCount text count 9", ScriptDriver::Failed, "the text is \"count 0\""},
        {"expect btnDisabled enabled", ScriptDriver::Failed, "it is disabled"},
        {"expect redSquare enabled", ScriptDriver::Failed, "a Sprite has no enabled state"},
        {"expect-scene MenuScene", ScriptDriver::Failed, "the scene is TestView"},
        {"tap nothing", ScriptDriver::Failed, "FAIL line 2"},
        {"print nothing", ScriptDriver::Failed, "FAIL line 2"},
        {"type labelCount hello", ScriptDriver::Failed, "not an edit box"},
        {"frobnicate", ScriptDriver::Error, "ERROR line 2: unknown command"},
        {"wait -1", ScriptDriver::Error, "ERROR line 2"},
        {"wait soon", ScriptDriver::Error, "ERROR line 2"},
        {"frames 1.5", ScriptDriver::Error, "ERROR line 2"},
        {"expect btnCount sparkly", ScriptDriver::Error, "ERROR line 2"},
        {"expect btnCount visible now", ScriptDriver::Error, "ERROR line 2"},
        {"open no-such-scene", ScriptDriver::Error, "no scene called \"no-such-scene\"; known: "},
        {"open test-scene a b", ScriptDriver::Error, "usage: test-scene [NAME]"},
        {"tap a//b", ScriptDriver::Error, "empty step"},
        {"tap #x", ScriptDriver::Error, "tag number"},
        {"set k float 1", ScriptDriver::Error, "int, bool or string"},
        {"set k int 12abc", ScriptDriver::Error, "not a 32-bit integer"},
        {"set k bool maybe", ScriptDriver::Error, "true, false, 1 or 0"},
        {"release btnCount", ScriptDriver::Error, "no finger is pressed"},
        {"screenshot out.png", ScriptDriver::Error, "no renderer"},
        {"repeat 2", ScriptDriver::Error, "ERROR line 2: repeat without an end after it"},
        {"end", ScriptDriver::Error, "ERROR line 2: end without a repeat or until"},
        {"repeat 2 times\nend", ScriptDriver::Error, "repeat N"},
        {"repeat -1\nend", ScriptDriver::Error, "whole number of rounds"},
        {"until btnCount sparkly\nend", ScriptDriver::Error, "usage: until PATH"},
        {"until btnCount visible within never\nend", ScriptDriver::Error, "within takes a number"},
        {"until-scene\nend", ScriptDriver::Error, "usage: until-scene NAME"},
        {"include no-such.inc", ScriptDriver::Error, "cannot read the fragment no-such.inc"},
        {"expect-sound", ScriptDriver::Error, "usage: expect-sound TEXT"},
        {"expect-sound playEffect se/button.ogg", ScriptDriver::Failed, "no sound since the last check"},
        {"expect-host-call trackEvent", ScriptDriver::Failed, "no host call since the last check"},
    };
    // The runs share one fixture and one store. Since none of them may get as far as a tap, the
    // count must still be 0 after the last case.
    for (const Case& c : cases) {
        // The line after the failing one must not run: it would change the count.
        int outcome = run(std::string(c.line) + "\ntap btnCount\n");
        EXPECT_EQ(outcome, c.outcome) << c.line << "\n" << output.str();
        EXPECT_NE(output.str().find(c.says), std::string::npos) << c.line << "\n" << output.str();
        // A case with its own end has the added tap after the block. For the bare repeat 2 the tap
        // falls inside the block that never closes, and it must not run there either.
        EXPECT_EQ(engine::KeyValueStore::getInstance().getIntegerForKey("test_count"), 0) << c.line;
    }
}

TEST_F(ScriptDriverTest, ExpectationsThatHoldPass) {
    // Shows what the parser accepts: comments, blank lines, leading spaces, a tag number as a step
    // of a path, and an empty text after the last space. A missing node satisfies missing, and
    // btnHidden counts as hidden because its group is, though its own flag is on.
    EXPECT_EQ(run("# a comment, then a blank line\n"
                  "\n"
                  "   expect btnCount visible\n"
                  "expect btnCount enabled\n"
                  "expect btnDisabled disabled\n"
                  "expect btnHidden hidden\n"
                  "expect hiddenGroup/btnHidden exists\n"
                  "expect nothing missing\n"
                  "expect #7 exists\n"
                  "expect #1/labelCount text count 0\n"
                  "expect title text 测试场景\n"
                  "expect labelStatus text \n"
                  "expect-scene TestView\n"),
              ScriptDriver::Passed)
        << output.str();
}

TEST_F(ScriptDriverTest, RepeatRunsItsBlockThatManyTimesAndBlocksNest) {
    // The first block gives 3 taps and repeat 0 gives none. The nested one gives 2 rounds of 2 + 1
    // taps, which is 6 more, so the label ends at 9.
    EXPECT_EQ(run("repeat 3\n"
                  "  tap btnCount\n"
                  "end\n"
                  "expect labelCount text count 3\n"
                  "repeat 0\n"
                  "  tap btnCount\n"
                  "end\n"
                  "repeat 2\n"
                  "  repeat 2\n"
                  "    tap btnCount\n"
                  "  end\n"
                  "  tap btnCount\n"
                  "end\n"
                  "expect labelCount text count 9\n"),
              ScriptDriver::Passed)
        << output.str();
    // A failure inside a block ends the run in its first round.
    EXPECT_EQ(run("repeat 5\n  tap btnCount\n  expect labelCount text count 10\nend\n"),
              ScriptDriver::Failed);
    // The store still holds 9 from the script above. The first round taps to 10 and its check
    // passes; the second taps to 11 and fails. The line number is that of the expect in the text,
    // whatever the round: open is 1, repeat 2, tap 3, expect 4.
    EXPECT_NE(output.str().find("FAIL line 4: expect labelCount text count 10: the text is \"count 11\""),
              std::string::npos)
        << output.str();
    // Two taps on top of 9: the three rounds that were left did not run.
    EXPECT_EQ(count(), 11);
}

TEST_F(ScriptDriverTest, UntilTestsBeforeEachRoundAndStopsWhenItHolds) {
    // Already true: the block never runs.
    EXPECT_EQ(run("until btnCount visible\n  tap btnCount\nend\nexpect labelCount text count 0\n"),
              ScriptDriver::Passed)
        << output.str();
    // Each state and the scene; each holds after one round.
    EXPECT_EQ(run("until dialog exists\n  tap btnCount\n  tap btnDialog\nend\n"
                  "until dialog missing within 5\n  tap dialog/btnClose\nend\n"
                  "until-scene Named\n  tap btnCount\n  open test-scene Named\nend\n"
                  "expect labelCount text count 0\n"),
              ScriptDriver::Passed)
        << output.str();
    // One tap came from the first block and one from the last. The store holds 2 although the
    // script has just read count 0, because the scene opened as Named has a new label that no tap
    // has updated yet.
    EXPECT_EQ(count(), 2);
}

TEST_F(ScriptDriverTest, UntilFailsOnceItsTimeIsUp) {
    auto& d = engine::Director::getInstance();
    // Frames are compared as a difference, since the director's total does not begin at 0 for each
    // script.
    unsigned before = d.getTotalFrames();
    EXPECT_EQ(run("until btnHidden visible within 1\n  wait 0.25\nend\ntap btnCount\n"),
              ScriptDriver::Failed);
    // Each round waits 0.25 s, so the limit of 1 s is reached after 4 rounds. The message repeats
    // the condition, the time, the rounds and the state last seen.
    EXPECT_NE(
        output.str().find("FAIL line 2: until btnHidden visible within 1: still not so after 1 s (4 rounds): "
                          "it is hidden by an ancestor"),
        std::string::npos)
        << output.str();
    // Opening the scene takes one frame, and 4 rounds of 0.25 s at 60 frames per second take 4 x
    // 15 = 60.
    EXPECT_EQ(d.getTotalFrames() - before, 1u + 60u);
    EXPECT_EQ(count(), 0);
    // A block in which no time passes still ends: each round counts as a frame.
    EXPECT_EQ(run("until-scene MenuScene within 0.5\n  tap btnCount\nend\n"), ScriptDriver::Failed);
    // A tap alone runs no time, so the limit is used up by counting one frame per round: 0.5 s is
    // 30 frames, hence 30 rounds. Without that count this loop would have no end.
    EXPECT_NE(output.str().find("(30 rounds): the scene is TestView"), std::string::npos) << output.str();
    // The earlier run left the count at 0, so the 30 taps here are one for each round.
    EXPECT_EQ(count(), 30);
}

TEST_F(ScriptDriverTest, IncludedFragmentsTakeArgumentsAndAreFoundBesideTheirScript) {
    writeScript("frag/taps.inc",
                "# Taps $2 $1 times and checks the count is $3.\n"
                "repeat $1\n"
                "  tap $2\n"
                "end\n"
                "expect labelCount text count $3\n");
    // Passes its own arguments on to a nested include. It names taps.inc without a folder, which
    // works only if an include is looked up beside the fragment that holds it and not beside the
    // main script.
    writeScript("frag/twice.inc", "include taps.inc $1 btnCount $2\ninclude taps.inc $1 btnCount $3\n");
    // The counts build on each other: taps.inc brings 2, then twice.inc with 3 5 8 taps 3 more to
    // reach 5 and another 3 to reach 8.
    EXPECT_EQ(runFile("main.script",
                      "open test-scene\n"
                      "include frag/taps.inc 2 btnCount 2\n"
                      "include frag/twice.inc 3 5 8\n"
                      "set price string $$5 and $1\n"
                      "expect-get price $$5 and $1\n"),
              ScriptDriver::Passed)
        << output.str();
    EXPECT_EQ(count(), 8);
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("price"), "$$5 and $1")
        << "the main script takes no arguments: its dollars stay";

    // What fails inside a fragment names the fragment's line and the include's.
    EXPECT_EQ(runFile("main.script", "open test-scene\ninclude frag/twice.inc 1 9 99\n"),
              ScriptDriver::Failed);
    // The store starts at 8 here. The first inner include taps to 9 as expected, and the second
    // taps to 10 but is told to expect 99. The chain reads from the innermost fragment outwards,
    // with each name as its include line spells it.
    EXPECT_NE(output.str().find("FAIL taps.inc line 5, from frag/twice.inc line 2, from line 2: "
                                "expect labelCount text count 99: the text is \"count 10\""),
              std::string::npos)
        << output.str();
}

TEST_F(ScriptDriverTest, FragmentsThatCannotRunAreErrorsBeforeTheyStart) {
    struct Case {
        const char* fragment;
        const char* include;
        const char* says;
    } cases[] = {
        {"tap btnCount\nexpect labelCount text count $2\n", "include bad.inc 1",
         "ERROR bad.inc line 2, from line 2: $2 is used but the include gives 1 argument"},
        {"tap btnCount\nrepeat 2\n", "include bad.inc",
         "ERROR bad.inc line 2, from line 2: repeat without an end"},
        {"tap btnCount\ninclude bad.inc\n", "include bad.inc", "includes nest deeper than 16"},
    };
    for (const Case& c : cases) {
        writeScript("bad.inc", c.fragment);
        // The store outlives a run, so each case needs its own zero.
        engine::KeyValueStore::getInstance().setIntegerForKey("test_count", 0);
        EXPECT_EQ(runFile("main.script", std::string("open test-scene\n") + c.include + "\n"),
                  ScriptDriver::Error)
            << c.fragment;
        EXPECT_NE(output.str().find(c.says), std::string::npos) << c.fragment << "\n" << output.str();
        // The fragment that includes itself is left out of the count check: every level has a tap
        // ahead of its include line. Its case is about the depth limit, which ends the nesting
        // with an error.
        if (std::string(c.fragment).find("include") == std::string::npos) {
            EXPECT_EQ(count(), 0) << c.fragment;
        }
    }
}

TEST_F(ScriptDriverTest, SoundAndHostChecksGoForwardThroughTheRecord) {
    // A successful check moves the place in the record past the call it matched, and calls before
    // that one are passed over: the host check for count 2 skips the call for count 1. A check
    // that something is absent also uses up what it looked at, which is why the bare
    // expect-no-sound passes right after the one for playMusic. Sounds and host calls keep
    // separate places, so checking one does not move the other.
    EXPECT_EQ(run("tap btnCount\n"
                  "expect-sound playEffect se/button.ogg\n"
                  "expect-no-sound\n"
                  "tap btnCount\n"
                  "tap btnCount\n"
                  "expect-sound playEffect se/button.ogg loop=0\n"
                  "expect-no-sound playMusic\n"
                  "expect-no-sound\n"
                  "expect-host-call trackEvent \"test\" \"count\" \"2\"\n"
                  "expect-host-call trackEvent \"test\" \"count\" \"3\"\n"
                  "expect-no-host-call\n"
                  "tap btnCount\n"
                  "sounds\n"
                  "expect-no-sound\n"),
              ScriptDriver::Passed)
        << output.str();
    // The sounds command prints the unchecked calls and uses them up, so the expect-no-sound
    // behind it passes.
    EXPECT_NE(output.str().find("playEffect se/button.ogg"), std::string::npos)
        << "sounds prints what is left";

    // Each script here is well-formed and must end as Failed. The text looked for is either the
    // note that nothing is left or the list, in brackets, of the calls still unchecked.
    struct Case {
        const char* lines;
        const char* says;
    } cases[] = {
        // A call once checked is used up; order counts.
        {"tap btnCount\nexpect-sound playEffect se/button.ogg\nexpect-sound playEffect se/button.ogg\n",
         "no sound since the last check"},
        {"tap btnCount\ntap btnCount\nexpect-host-call trackEvent \"test\" \"count\" \"2\"\n"
         "expect-host-call trackEvent \"test\" \"count\" \"1\"\n",
         "no host call since the last check"},
        // Whole words only.
        {"tap btnCount\nexpect-sound playEffect se/button\n",
         "since the last check: [playEffect se/button.ogg"},
        {"tap btnCount\nexpect-no-sound\n", "since the last check: [playEffect se/button.ogg"},
        {"tap btnCount\nexpect-no-host-call trackEvent \"test\"\n", "[trackEvent \"test\" \"count\" \"1\"]"},
    };
    for (const Case& c : cases) {
        // Set back so that the numbers in the trackEvent lines start at 1 in every case.
        engine::KeyValueStore::getInstance().setIntegerForKey("test_count", 0);
        EXPECT_EQ(run(c.lines), ScriptDriver::Failed) << c.lines;
        EXPECT_NE(output.str().find(c.says), std::string::npos) << c.lines << "\n" << output.str();
    }
}

TEST_F(ScriptDriverTest, TapIfTapsOnlyWhatIsShown) {
    // A hidden node and a missing one are both passed over without a failure, where a plain tap on
    // a missing node would stop the script. Only the third line reaches a button, so the count is
    // 1.
    EXPECT_EQ(run("tap-if btnHidden\n"
                  "tap-if nothing\n"
                  "tap-if btnCount\n"
                  "expect labelCount text count 1\n"),
              ScriptDriver::Passed)
        << output.str();
}

TEST_F(ScriptDriverTest, PressAndReleaseAreTheTwoHalvesOfATap) {
    // The finger stays down while frames pass, and release takes its own target, so it can lift
    // the finger over another node. tap-at takes a point in place of a path; (320, 780) lies on
    // btnCount, which brings the second count.
    EXPECT_EQ(run("press btnCount\n"
                  "frames 5\n"
                  "release btnCount\n"
                  "expect labelCount text count 1\n"
                  "press btnCount\n"
                  "release labelName\n"  // the finger slides off: no tap
                  "expect labelCount text count 1\n"
                  "tap-at 320 780\n"
                  "expect labelCount text count 2\n"),
              ScriptDriver::Passed)
        << output.str();
}

TEST_F(ScriptDriverTest, TheStoreIsReadAndWrittenAsText) {
    // The C++ literal puts a backslash and an n into the script, not a line break. set turns that
    // pair into a real line break, and get writes it back as the pair, so a value always stays on
    // one line of output.
    EXPECT_EQ(run("set n int -5\n"
                  "set b bool true\n"
                  "set s string two words\n"
                  "set e string\n"
                  "set m string line\\nbreak\n"
                  "get n\nget b\nget s\nget e\nget m\nget absent\n"),
              ScriptDriver::Passed)
        << output.str();
    // Compares the whole output and not a part of it: true is printed as 1, and an empty string
    // and an absent key both print nothing after the equals sign.
    EXPECT_EQ(output.str(), "n=-5\nb=1\ns=two words\ne=\nm=line\\nbreak\nabsent=\n");
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("m"), "line\nbreak");
}

TEST_F(ScriptDriverTest, TimeMovesOnlyWithTheScript) {
    auto& d = engine::Director::getInstance();
    EXPECT_EQ(run("wait 2.5\n"), ScriptDriver::Passed);
    // Opening takes one frame and the wait 2.5 s, so about 1002.52 is reached and the clock
    // reports whole seconds.
    EXPECT_EQ(engine::Clock::now(), 1002);
    unsigned before = d.getTotalFrames();
    EXPECT_EQ(run("frames 30\nnow 5000\nwait 1\n"), ScriptDriver::Passed);
    // The now command changes the clock without running a frame, so only open, frames 30 and wait
    // 1 add to the total.
    EXPECT_EQ(d.getTotalFrames() - before, 1u + 30u + 60u);  // open runs one frame
    EXPECT_EQ(engine::Clock::now(), 5001);
}

TEST_F(ScriptDriverTest, TypingGoesIntoTheEditBoxAndPressesReturn) {
    // The label follows the box only when the text is handed over, so its check shows that return
    // was pressed and not just that characters arrived. The text may hold spaces: everything after
    // the path is typed.
    EXPECT_EQ(run("type editName 你好 world\n"
                  "expect labelName text 你好 world\n"
                  "expect editName text 你好 world\n"),
              ScriptDriver::Passed)
        << output.str();
    // Behind a dialog the box cannot be reached.
    EXPECT_EQ(run("tap btnDialog\ntype editName x\n"), ScriptDriver::Failed);
    // Typing begins with a touch on the box. The dialog takes that touch, so no editing starts and
    // the command fails, where a plain tap would pass.
    EXPECT_NE(output.str().find("did not start editing"), std::string::npos) << output.str();
}

TEST_F(ScriptDriverTest, VideosAndSharesFinishWhenTheScriptSays) {
    // The headless host leaves a video or a share open until the script ends it: waits of 10 and 5
    // seconds change nothing. The script runs one frame after each finish before it reads the
    // status label.
    EXPECT_EQ(run("tap btnVideo\n"
                  "wait 10\n"
                  "tap btnCount\n"  // the ad covers the screen
                  "expect labelCount text count 0\n"
                  "video-finish\n"
                  "frames 1\n"
                  "expect labelStatus text video done\n"
                  "tap btnShare\n"
                  "wait 5\n"
                  "expect labelStatus text video done\n"
                  "share-finish\n"
                  "frames 1\n"
                  "expect labelStatus text share done\n"
                  "host-calls\n"),
              ScriptDriver::Passed)
        << output.str();
    // The line break inside the shared text is printed as a backslash and an n, so each host call
    // stays on one line.
    EXPECT_NE(output.str().find("showVideo\nshowShareDialog \"分享\\n一下\" \"twitter.android\"\n"),
              std::string::npos)
        << output.str();
}

TEST_F(ScriptDriverTest, LifecycleTreeAndSceneNames) {
    EXPECT_EQ(run("background\nforeground\ntree hiddenGroup\nopen test-scene Named\nscene\n"),
              ScriptDriver::Passed)
        << output.str();
    EXPECT_EQ(lifecycle, "background;foreground;");
    std::string out = output.str();
    // visible= prints a node's own flag. The button says yes under a group that says no, which is
    // the case that expect reports as hidden by an ancestor. Children are indented by two spaces.
    EXPECT_NE(out.find("Node name=\"hiddenGroup\" tag=-1 visible=no position=(0.0,0.0) size=(0.0,0.0)\n"
                       "  ControlButton name=\"btnHidden\" tag=-1 visible=yes enabled=yes text=\"隐藏\""),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("scene Named\n"), std::string::npos) << out;
}

TEST_F(ScriptDriverTest, ScreenshotsShowTheFrameAsDrawn) {
    std::string error;
    auto renderer = engine::SdlRenderer::createOffscreen(640, 1136, error);
    ASSERT_TRUE(renderer) << error;
    services.renderer = renderer.get();
    // The director draws with this renderer and services.renderer lets the screenshot command read
    // from it, so both must name the same object.
    engine::Director::getInstance().setRenderer(renderer.get());
    std::string png = (dir / "shot.png").string();
    // The variable moves the picture to a path of the caller's choice, so it can be looked at
    // after the test.
    if (const char* keep = std::getenv("CLUBROOM_KEEP_SHOT")) png = keep;
    EXPECT_EQ(run("screenshot " + png + "\n"), ScriptDriver::Passed) << output.str();
    // Missing folders are not created for a screenshot; the command ends in an error.
    EXPECT_EQ(run("screenshot " + (dir / "no" / "such" / "x.png").string() + "\n"), ScriptDriver::Error);
    // The renderer is local to this test, so the director must let go of it before it is
    // destroyed.
    engine::Director::getInstance().setRenderer(nullptr);

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    // Converted so that each pixel is four bytes in the order red, green, blue, alpha, whatever
    // layout the PNG was loaded with. px depends on that order.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(s->w, 640);
    ASSERT_EQ(s->h, 1136);
    auto px = [s](int x, int designY) {
        // Design y counts up from the bottom while picture rows count down from the top, so y 1030
        // is row 106. designY must lie between 1 and 1136, since 0 would give row 1136, one past
        // the last. Rows are stepped by pitch because they may be padded.
        const uint8_t* p = static_cast<uint8_t*>(s->pixels) + (1136 - designY) * s->pitch + x * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The red square spans x 40..140 and design y 980..1080; the background is light grey.
    EXPECT_EQ(px(90, 1030), (std::vector<int>{220, 20, 20}));
    EXPECT_EQ(px(10, 10), (std::vector<int>{230, 230, 230}));
    // The title "测试场景" is drawn in dark letters around (400, 1030).
    int dark = 0;
    // The area is 200 x 60 = 12000 pixels and starts well to the right of the red square. The
    // background's red value of 230 is far above the limit of 100, so only the letters count.
    for (int y = 1000; y < 1060; ++y)
        for (int x = 300; x < 500; ++x) dark += px(x, y)[0] < 100;
    EXPECT_GT(dark, 200) << "the title's glyphs are on the picture";
    SDL_FreeSurface(s);
}

}  // namespace
