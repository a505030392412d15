/*
 * Opens the held-item list on top of a running job screen and checks that the two affect each
 * other in both directions. Using an item in the list starts its effect on the job, and the state
 * of the job, a running fever or a full place, locks rows in the list. Customers and fever are
 * changed on the real TrainingScene, and frames are run when an open list has to notice the
 * change.
 */
#include <string>

#include "Dialog/ItemUseDialog.h"
#include "Layer/ItemListLayer.h"
#include "tests/game/items/ItemsFixture.h"
#include "tests/game/training/TrainingFixture.h"

using namespace engine;
using itemtest::actionCopyOf;
using itemtest::coverTextOf;
using itemtest::isCovered;
using itemtest::rowOf;

// The held-item list over a real job screen.
class ItemHeldListTest : public trainingtest::TrainingTest {
protected:
    static RefPtr<ItemListLayer> openHeld() {
        auto list = ItemListLayerCreator::createLayer(ItemButton::KindHeld, 0, 0);
        EXPECT_TRUE(list);
        if (list) list->showPriority();
        return list;
    }
    // Looks at the direct children of the running scene and returns the last use dialog found, or
    // null when there is none.
    static ItemUseDialog* useDialog() {
        ItemUseDialog* found = nullptr;
        for (auto& child : Director::getInstance().getRunningScene()->getChildren())
            if (auto* d = dynamic_cast<ItemUseDialog*>(child.get())) found = d;
        return found;
    }
    // Scrolls the item into reach, taps its button and requires the use dialog to appear. It
    // returns void because the ASSERT macros need that.
    static void useFromList(ItemListLayer* list, const std::string& key) {
        UIButton* button = actionCopyOf(list, key);
        ASSERT_TRUE(button);
        // Aims to bring the button to a height of 400 in the view, held between the lowest allowed
        // offset and 0. For a button at y 700 the offset is -300; for one at y 100 the wanted 300
        // is cut to 0.
        list->scrollView->setContentOffset(Vec2(
            0, std::min(0.0f,
                        std::max(list->scrollView->minContainerOffset().y, 400 - button->getPositionY()))));
        tap(button);
        ASSERT_TRUE(useDialog());
    }
};

TEST_F(ItemHeldListTest, TheFeverStartsOnlyWhenTheUseDialogIsClosed) {
    data().setItemCount("training_item_fever", 2);
    TrainingScene* job = open(1);
    ASSERT_TRUE(job);
    auto list = openHeld();
    useFromList(list, "training_item_fever");
    ItemUseDialog* dialog = useDialog();
    tap(dialog->btnYes);
    // Yes alone neither starts the fever nor takes the ticket; both happen on Close, which also
    // closes the list.
    EXPECT_FALSE(job->feverActive);
    EXPECT_EQ(data().getItemCount("training_item_fever"), 2);
    tap(dialog->btnClose);
    EXPECT_TRUE(job->feverActive);
    EXPECT_EQ(data().getItemCount("training_item_fever"), 1);
    EXPECT_EQ(list->getParent(), nullptr);

    // During the fever both special items are locked in the held list.
    auto during = openHeld();
    for (const char* key : {"training_item_fever", "training_item_immediately_appearance"}) {
        SCOPED_TRACE(key);
        ItemButton* row = rowOf(during, key);
        ASSERT_TRUE(row);
        EXPECT_TRUE(isCovered(row));
        EXPECT_EQ(coverTextOf(row), "狂热时间中\n不能使用");
        // A lock by the job hides the button copy, whereas a shop row that cannot be bought from
        // keeps a visible, disabled one.
        EXPECT_FALSE(actionCopyOf(during, key)->isVisible());
    }
    ItemButton* fever = rowOf(during, "training_item_fever");
    // The fever text is centred on the row, while the text for a full place sits lower, at 0.3 of
    // the row height.
    EXPECT_EQ(fever->labelCover->getPositionY(), 0.5f * fever->getContentSize().height);
    EXPECT_FALSE(isCovered(rowOf(during, "training_item_2_bonus_5minute")));
}

TEST_F(ItemHeldListTest, AFullPlaceLocksTheBellUntilACustomerLeaves) {
    data().setItemCount("training_item_immediately_appearance", 1);
    data().setItemCount("training_item_fever", 1);
    TrainingScene* job = open(1);
    ASSERT_TRUE(job && job->customerLayer);
    // Removes whatever customers the screen started with, so that the four added next are the
    // exact number present.
    job->customerLayer->removeAllChildren();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(job->addCustomer());
    auto list = openHeld();
    ItemButton* bell = rowOf(list, "training_item_immediately_appearance");
    ASSERT_TRUE(bell);
    EXPECT_FALSE(isCovered(bell));
    EXPECT_TRUE(actionCopyOf(list, "training_item_immediately_appearance")->isVisible());

    ASSERT_TRUE(job->addCustomer());  // five on the screen
    // The list was opened before the fifth customer came, so its row has to pick up the change
    // while frames run.
    frames(60);
    EXPECT_TRUE(isCovered(bell));
    EXPECT_EQ(coverTextOf(bell), "店里已经客满");
    EXPECT_EQ(bell->labelCover->getPositionY(), 0.3f * bell->getContentSize().height);
    EXPECT_FALSE(actionCopyOf(list, "training_item_immediately_appearance")->isVisible());
    // The fever ticket does not care how full the place is.
    EXPECT_FALSE(isCovered(rowOf(list, "training_item_fever")));

    // Back from five to four customers, which unlocks the bell in the same open list.
    job->customerLayer->removeChild(job->customerLayer->getChildren().back());
    frames(60);
    EXPECT_FALSE(isCovered(bell));
    EXPECT_TRUE(actionCopyOf(list, "training_item_immediately_appearance")->isVisible());
    EXPECT_TRUE(actionCopyOf(list, "training_item_immediately_appearance")->isEnabled());
}
