/*
 * Checks who gets the back key and in what order. Director::dispatchBackKey() first ends a running
 * text edit; otherwise it offers the key to the shown handlers in the scene, topmost first, until
 * one takes it. Its result tells whether the key was used. BackNode writes its name into the
 * fixture's journal when asked, so the journal shows both the order and where the key stopped.
 * Quitting is tested separately, as it depends only on the installed handler.
 */
#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessTextInput.h"
#include "engine/events/BackKeyHandler.h"
#include "engine/input/TextInput.h"
#include "tests/engine/support/EngineFixture.h"

using namespace engine;

namespace {

// A node that writes each back key it hears into the journal and takes it when told to.
class BackNode : public Node, public BackKeyHandler {
public:
    // The journal is held by reference and must outlive the node; the fixture's own journal is
    // passed in.
    BackNode(std::string name, std::vector<std::string>& journal, bool takes)
        : journal_(journal), takes_(takes) {
        setName(std::move(name));
    }
    bool onBackKey() override {
        journal_.push_back(getName());
        // takes_ is read after this, so someone besides the parent must hold the node; the test's
        // RefPtr does.
        if (closes) removeFromParent();
        return takes_;
    }
    bool closes = false;

private:
    std::vector<std::string>& journal_;
    bool takes_;
};

// Only notes that editing was ended; the text callbacks do not matter here.
class TypedClient : public TextInputClient {
public:
    void insertText(const std::string&) override {}
    void deleteBackward() override {}
    void setComposition(const std::string&) override {}
    void returnPressed() override {}
    void editingStopped() override { stopped = true; }
    bool stopped = false;
};

}  // namespace

class BackKeyTest : public enginetest::EngineTest {
protected:
    RefPtr<BackNode> node(const char* name, bool takes) {
        return RefPtr<BackNode>(new BackNode(name, journal, takes));
    }
};

TEST_F(BackKeyTest, TheTopmostShownHandlerHearsItFirstAndATakerStopsIt) {
    Scene* scene = runScene();
    auto screen = node("screen", true);
    auto panel = node("panel", false);  // lets it go on
    auto dialog = node("dialog", true);
    auto hidden = node("hidden", true);
    scene->addChild(screen);
    screen->addChild(panel);  // a child is drawn over its parent
    scene->addChild(dialog, 10000);
    scene->addChild(hidden, 20000);
    // It has the highest z of all, so only its being hidden keeps it from hearing the key first.
    hidden->setVisible(false);
    auto underneath = node("underneath", true);
    screen->addChild(underneath, -1);  // drawn below the screen itself

    // Makes the dialog remove itself while it handles the key, so the second press finds it gone.
    dialog->closes = true;
    EXPECT_TRUE(Director::getInstance().dispatchBackKey());
    EXPECT_EQ(journal, (std::vector<std::string>{"dialog"}));
    journal.clear();
    EXPECT_TRUE(Director::getInstance().dispatchBackKey());  // the dialog has closed
    // The panel is asked first and declines, then its parent takes the key, so the node drawn
    // underneath is not asked.
    EXPECT_EQ(journal, (std::vector<std::string>{"panel", "screen"}));
}

TEST_F(BackKeyTest, NothingTakesItWithoutAHandlerAPendingSceneOrInTheBackground) {
    auto& director = Director::getInstance();
    EXPECT_FALSE(director.dispatchBackKey());  // no scene
    Scene* scene = runScene();
    EXPECT_FALSE(director.dispatchBackKey());  // no handler
    scene->addChild(node("screen", true));
    // The new scene only takes over with the next frame. Until then the old one is still running
    // but must not get the key.
    director.replaceScene(Scene::create());
    EXPECT_FALSE(director.dispatchBackKey());  // the first press already changes the screen
    EXPECT_EQ(journal, std::vector<std::string>{});
    frames(1);

    auto next = director.getRunningScene();
    next->addChild(node("next", true));
    // Puts the director in the state the test's name calls the background; the handler is there
    // but is not asked.
    director.stopAnimation();
    EXPECT_FALSE(director.dispatchBackKey());
    director.startAnimation();
    EXPECT_TRUE(director.dispatchBackKey());
    EXPECT_EQ(journal, std::vector<std::string>{"next"});
}

// As on a phone, the key first puts the keyboard away; the screen hears the next one.
TEST_F(BackKeyTest, ATextBeingEditedStopsBeingEditedFirst) {
    Scene* scene = runScene();
    scene->addChild(node("screen", true));
    TypedClient client;
    // The client is a local, so the edit has to be over before the test ends; the first back key
    // sees to that.
    TextInput::getInstance().startEditing(&client);
    EXPECT_TRUE(Director::getInstance().dispatchBackKey());
    EXPECT_TRUE(client.stopped);
    EXPECT_EQ(TextInput::getInstance().activeClient(), nullptr);
    EXPECT_EQ(journal, std::vector<std::string>{});
    EXPECT_TRUE(Director::getInstance().dispatchBackKey());
    EXPECT_EQ(journal, std::vector<std::string>{"screen"});
}

TEST_F(BackKeyTest, QuittingCallsTheProgramsHandlerOnlyWhereThereIsOne) {
    auto& director = Director::getInstance();
    EXPECT_FALSE(director.canQuit());
    director.quit();  // nothing happens
    int quits = 0;
    director.setQuitHandler([&quits] { ++quits; });
    EXPECT_TRUE(director.canQuit());
    director.quit();
    EXPECT_EQ(quits, 1);
    // The handler refers to the local quits, and the director outlives this test, so it must not
    // be left installed.
    director.setQuitHandler(nullptr);
    EXPECT_FALSE(director.canQuit());
}
