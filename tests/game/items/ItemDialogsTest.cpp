/*
 * Checks what each item dialog does between opening and closing: its texts, its sounds, the data
 * it changes and the notification it hands to other parts of the game. A PayloadRecorder listens
 * on a notification name while a test taps the buttons, so a test can tell both what was sent and
 * that nothing was sent too early or twice. Some dialogs are opened from a list and others are
 * created directly from an item table entry. The local reference to a dialog is held past its
 * closing, because the checks still read its parent and buttons.
 */
#include <string>

#include "Dialog/ItemBuyDialog.h"
#include "Dialog/ItemPresentDialog.h"
#include "Dialog/ItemUseDialog.h"
#include "Dialog/VideoDialog.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/store/KeyValueStore.h"
#include "tests/game/items/ItemsFixture.h"

using namespace engine;
using itemtest::ItemsTest;

namespace {

// Records the payload nodes of one notification while it lives.
class PayloadRecorder {
public:
    // The callback captures this, so a recorder has to stay where it was built for as long as it
    // is registered.
    explicit PayloadRecorder(const std::string& name) : observer_(Node::create()) {
        NotificationCenter::getInstance().addObserver(
            observer_,
            [this](Ref* object) {
                auto* node = dynamic_cast<Node*>(object);
                // A payload that is null or not a node is still recorded, as "(none)", 0 and (-1,
                // -1). The three vectors therefore grow together, and one index describes one post
                // in each of them.
                names.push_back(node ? node->getName() : "(none)");
                tags.push_back(node ? node->getTag() : 0);
                positions.push_back(node ? node->getPosition() : Vec2(-1, -1));
            },
            name);
    }
    // Unregisters before the members are destroyed; otherwise a later post would write into
    // vectors that no longer exist.
    ~PayloadRecorder() { NotificationCenter::getInstance().removeAllObservers(observer_); }
    std::vector<std::string> names;
    std::vector<int> tags;
    std::vector<Vec2> positions;

private:
    // Serves as the identity under which the callback is registered and removed; the reference
    // keeps it alive until the destructor has used it.
    RefPtr<Node> observer_;
};

}  // namespace

// Using an item takes two steps. Yes plays the item's sound and swaps the Yes and No buttons for
// Close, but posts nothing; the "training_item_use" notification goes out when Close is tapped.
// The count stays at 2 after Yes because the dialog itself does not take the piece.
TEST_F(ItemsTest, TheUseDialogAsksThenHandsTheItemOverOnlyWhenClosed) {
    data().setItemCount("training_item_fever", 2);
    auto dialog = ItemUseDialogCreator::createLayer(itemEntry("training_item_fever"));
    ASSERT_TRUE(dialog && dialog->btnYes && dialog->btnNo && dialog->btnClose && dialog->labelText);
    dialog->showPriority();
    PayloadRecorder uses("training_item_use");
    EXPECT_EQ(dialog->labelText->getString(), "要使用道具吗？");
    EXPECT_FALSE(dialog->btnClose->isVisible());

    audio->clear();
    tap(dialog->btnYes);
    EXPECT_EQ(dialog->labelText->getString(), "道具已经用上了！\n点「关闭」后生效。");
    EXPECT_FALSE(dialog->btnYes->isVisible());
    EXPECT_FALSE(dialog->btnNo->isVisible());
    EXPECT_TRUE(dialog->btnClose->isVisible());
    EXPECT_EQ(effects(), (std::vector<std::string>{"ok", "item_fever"}));
    // Nothing is used yet: the job screen applies the effect after the close.
    EXPECT_TRUE(uses.names.empty());
    EXPECT_EQ(data().getItemCount("training_item_fever"), 2);
    EXPECT_NE(dialog->getParent(), nullptr);

    tap(dialog->btnClose);
    EXPECT_EQ(uses.names, (std::vector<std::string>{"training_item_fever"}));
    EXPECT_EQ(dialog->getParent(), nullptr);

    // No closes without handing anything over.
    auto declined = ItemUseDialogCreator::createLayer(itemEntry("training_item_fever"));
    declined->showPriority();
    audio->clear();
    tap(declined->btnNo);
    EXPECT_EQ(effects(), (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(declined->getParent(), nullptr);
    // Still the one post from the first dialog, so No added none.
    EXPECT_EQ(uses.names.size(), 1u);
}

// Giving a present changes the data directly, unlike the use dialog: closeness goes from 30 to 40
// and the held count from 2 to 1 on Yes. The hearts are left to whoever listens for the
// notification.
TEST_F(ItemsTest, APresentAddsItsClosenessAndAsksTheHeaderForTheHearts) {
    data().setItemCount("present_item_5", 2);
    data().setCloseness(2, 30);
    openScreen("CharacterRoomScene");
    auto list = openList(ItemButton::KindPresent, 2);
    PayloadRecorder hearts("closeness_add_header_anime");
    tapInList(list, actionCopy(list, "present_item_5"));
    RefPtr<ItemPresentDialog> dialog(topmost<ItemPresentDialog>());  // kept: freed when it closes
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->labelText->getString(), "要送礼吗？");
    EXPECT_EQ(dialog->labelItemName->getString(), "猫咪琴谱夹");
    EXPECT_EQ(dialog->charaId, 2);
    tap(dialog->btnYes);

    EXPECT_EQ(data().getCloseness(2), 40);  // "characterEffect" of member 2 is 10
    EXPECT_EQ(data().getItemCount("present_item_5"), 1);
    ASSERT_EQ(hearts.names.size(), 1u);
    // The payload node carries the request: its name is the character's number as text, its tag
    // the closeness gained, and its position the place for the hearts, measured down from the top
    // of the window.
    EXPECT_EQ(hearts.names[0], "2");
    EXPECT_EQ(hearts.tags[0], 10);
    EXPECT_EQ(hearts.positions[0], Vec2(550, Director::getInstance().getWinSize().height - 236));
    // The list has done its work and closes with the dialog.
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(list->getParent(), nullptr);
}

// If the item entry has no effect for the character, Yes must close the dialog without taking the
// present, changing the closeness or asking for hearts, and must log the problem.
TEST_F(ItemsTest, APresentWithoutAnEffectForTheCharacterIsKept) {
    ValueMap present = itemEntry("present_item_1");
    // Removes character 4 from the entry that is passed to the dialog, while the same present
    // keeps its effects for the others.
    present["characterEffect"].asValueMap().erase("4");
    data().setItemCount("present_item_1", 1);
    data().setCloseness(4, 10);
    PayloadRecorder hearts("closeness_add_header_anime");
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto dialog = ItemPresentDialogCreator::createLayer(present, 4);
    dialog->showPriority();
    tap(dialog->btnYes);
    // The sink refers to the local vector, so it has to be taken out before the test ends.
    setLogSink(nullptr);
    EXPECT_EQ(data().getCloseness(4), 10);
    EXPECT_EQ(data().getItemCount("present_item_1"), 1);
    EXPECT_TRUE(hearts.names.empty());
    EXPECT_EQ(dialog->getParent(), nullptr);
    bool reported = false;
    // One single line must name both the missing field and the item; finding them in separate
    // lines would not count.
    for (auto& l : lines)
        if (l.find("characterEffect") != std::string::npos && l.find("present_item_1") != std::string::npos)
            reported = true;
    EXPECT_TRUE(reported);
}

// Each dialog gets its button pressed three times: by a touch, by a direct call of its handler and
// by another touch on the same spot. The action and its sound must happen once.
TEST_F(ItemsTest, ASecondTapOnADialogDoesNothing) {
    ValueMap fever = itemEntry("training_item_fever");
    ValueMap cookie = itemEntry("present_item_1");
    data().setItemCount("present_item_1", 5);
    data().setMoney(100000);
    // These live across all the cases, so the totals after the loop would show a repeated action
    // from any of them.
    PayloadRecorder buys("item_buy"), hearts("closeness_add_header_anime"), uses("training_item_use");
    struct Case {
        const char* name;
        // A factory rather than a finished dialog, so that each dialog is created when its case
        // runs and is alone on the stage.
        std::function<RefPtr<ModalLayer>()> make;
        std::function<ControlButton*(ModalLayer*)> button;
        std::vector<std::string> effects;
    };
    const Case cases[] = {
        {"buy yes",
         [&] { return RefPtr<ModalLayer>(ItemBuyDialogCreator::createLayer(cookie)); },
         [](ModalLayer* d) { return static_cast<ItemBuyDialog*>(d)->btnYes.get(); },
         {"ok"}},
        {"buy no",
         [&] { return RefPtr<ModalLayer>(ItemBuyDialogCreator::createLayer(cookie)); },
         [](ModalLayer* d) { return static_cast<ItemBuyDialog*>(d)->btnNo.get(); },
         {"cancel"}},
        {"present yes",
         [&] { return RefPtr<ModalLayer>(ItemPresentDialogCreator::createLayer(cookie, 1)); },
         [](ModalLayer* d) { return static_cast<ItemPresentDialog*>(d)->btnYes.get(); },
         {"ok"}},
        {"use no",
         [&] { return RefPtr<ModalLayer>(ItemUseDialogCreator::createLayer(fever)); },
         [](ModalLayer* d) { return static_cast<ItemUseDialog*>(d)->btnNo.get(); },
         {"cancel"}},
        {"video no",
         [] { return RefPtr<ModalLayer>(VideoDialogCreator::createLayer()); },
         [](ModalLayer* d) { return static_cast<VideoDialog*>(d)->btnNo.get(); },
         {"cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<ModalLayer> dialog = c.make();
        ASSERT_TRUE(dialog);
        dialog->showPriority();
        ControlButton* button = c.button(dialog);
        ASSERT_TRUE(button);
        // Taken before the first tap, because that tap removes the dialog and the later touch must
        // hit the place where the button was.
        Vec2 at = centreOf(button);
        audio->clear();
        tapAt(at);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(dialog->getParent(), nullptr);
        // The same handler again, as a late second touch would call it.
        button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        tapAt(at);
        // The complete list is compared, so a second "ok" or "cancel" would fail here.
        EXPECT_EQ(effects(), c.effects);
    }
    EXPECT_EQ(buys.names.size(), 1u);
    EXPECT_EQ(hearts.names.size(), 1u);
    // One present given in one case: 5 - 1 = 4. The buy dialog only posts "item_buy", and with no
    // shop list open here no piece is added.
    EXPECT_EQ(data().getItemCount("present_item_1"), 4);
    EXPECT_TRUE(uses.names.empty());
}

// Yes asks the host for the video whether or not one is ready, so both passes expect the same
// outcome: music stopped, dialog closed and one "showVideo" call.
TEST_F(ItemsTest, VideoYesStartsTheVideoStopsTheMusicAndCloses) {
    common::Sounds::playBgm("menu", common::Sounds::Repeat::Loop);
    ASSERT_TRUE(audio->isMusicPlaying());
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "video ready" : "no video");
        host->host->bools["canShowVideo"] = ready;
        // Cleared for each pass so that the count of "showVideo" calls starts from zero.
        host->host->calls.clear();
        auto dialog = VideoDialogCreator::createLayer();
        ASSERT_TRUE(dialog && dialog->btnYes && dialog->labelText && dialog->labelTitle);
        dialog->showPriority();
        EXPECT_EQ(dialog->labelText->getScale(), 0.5f);
        EXPECT_EQ(dialog->labelTitle->getColor(), Color3B::black());
        tap(dialog->btnYes);
        // The dialog has already left the stage; this tap must not ask for a second video.
        tap(dialog->btnYes);
        EXPECT_EQ(dialog->getParent(), nullptr);
        EXPECT_FALSE(audio->isMusicPlaying());
        // The stop is also stored, so code reading "playing_bgm" finds "stop" rather than the name
        // of the menu music.
        EXPECT_EQ(KeyValueStore::getInstance().getStringForKey("playing_bgm"), "stop");
        int shows = 0;
        for (auto& call : host->host->calls)
            if (call.name == "showVideo") ++shows;
        EXPECT_EQ(shows, 1);
    }
}
