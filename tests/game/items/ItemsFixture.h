/*
 * Drives the item lists in tests the way a player would. SetUp runs a scene, openList builds a
 * list and shows it, and the tap helpers scroll a row's button into view and send touches through
 * the dispatcher. Dialogs are then looked up among the running scene's direct children, so a
 * purchase reads as openList, buyInShop, dismissResult. The free functions at the top do the row
 * lookups and the class forwards to them.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Dialog/CommonDialog.h"
#include "Dialog/ItemBuyDialog.h"
#include "Layer/ItemListLayer.h"
#include "Sprite/ItemButton.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "tests/game/hub/HubFixture.h"
#include "tests/game/support/RecordingHost.h"

namespace itemtest {

// Rows and their action buttons inside a list, for any fixture.
inline ItemButton* rowOf(ItemListLayer* list, const std::string& key) {
    // A missing list, a list without a scroll view and an unknown key all give null, so callers
    // must check the result.
    if (!list || !list->scrollView) return nullptr;
    for (auto& child : list->scrollView->getChildren())
        if (auto* r = dynamic_cast<ItemButton*>(child.get()))
            if (r->itemKey() == key) return r;
    return nullptr;
}
// The button is found by its node name, which is the item key, directly among the scroll view's
// children and not inside the row.
inline engine::UIButton* actionCopyOf(ItemListLayer* list, const std::string& key) {
    return list && list->scrollView ? list->scrollView->getChildByName<engine::UIButton>(key) : nullptr;
}
inline bool isCovered(ItemButton* r) {
    return r->coverDisabled && r->coverDisabled->isVisible();
}
// Reads the label whether or not the cover shows, so pair it with isCovered; a row without a label
// gives an empty string.
inline std::string coverTextOf(ItemButton* r) {
    return r->labelCover ? r->labelCover->getString() : "";
}

// A running scene with a screen view (tag 1), the shipped item table and a recording host.
class ItemsTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        host = std::make_unique<gametest::ScopedHost>();
        openScreen("MenuScene");
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the host goes before the base class cleans up.
        host.reset();
        HubTest::TearDown();
    }

    // A fresh scene named like the screen the list is opened from.
    engine::Scene* openScreen(const std::string& sceneName) {
        auto scene = engine::Scene::create();
        auto view = engine::Layer::create();
        view->setTag(1);
        scene->addChild(view);
        engine::Scene* running = run(scene);
        // The name is set once the scene is already running.
        running->setSceneName(sceneName);
        return running;
    }

    static engine::ValueMap itemEntry(const std::string& key) {
        for (const engine::Value& v :
             engine::FileUtils::getInstance().getValueVectorFromFile("gameInfos/Item.plist"))
            if (v.asValueMap().count("key") && v.asValueMap().at("key").asString() == key)
                return v.asValueMap();
        // Fails the test without stopping it, and the caller goes on with an empty map.
        ADD_FAILURE() << "no item " << key;
        return {};
    }

    static engine::RefPtr<ItemListLayer> openList(int kind, int chara = 0, int back = 0) {
        auto list = ItemListLayerCreator::createLayer(kind, chara, back);
        EXPECT_TRUE(list);
        if (list) list->showPriority();
        return list;
    }

    // The topmost modal of type T on the running scene (the one a finger would reach).
    template <typename T>
    static T* topmost() {
        // The last match wins, which is the topmost as long as children are kept in drawing order.
        T* found = nullptr;
        for (auto& child : engine::Director::getInstance().getRunningScene()->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) found = t;
        return found;
    }
    template <typename T>
    static int countOnStage() {
        int n = 0;
        for (auto& child : engine::Director::getInstance().getRunningScene()->getChildren())
            if (dynamic_cast<T*>(child.get())) ++n;
        return n;
    }
    static CommonDialog* commonDialog() { return topmost<CommonDialog>(); }

    static ItemButton* row(ItemListLayer* list, const std::string& key) { return rowOf(list, key); }
    // Unlike rowOf, this needs a list that has a scroll view.
    static std::vector<ItemButton*> rows(ItemListLayer* list) {
        std::vector<ItemButton*> out;
        for (auto& child : list->scrollView->getChildren())
            if (auto* r = dynamic_cast<ItemButton*>(child.get())) out.push_back(r);
        return out;
    }
    // Scrolls the list so that the node shows, then taps it through the touch dispatcher.
    static void tapInList(ItemListLayer* list, engine::Node* node) {
        ASSERT_TRUE(list && node);
        auto* view = list->scrollView.get();
        float viewHeight = view->getViewSize().height;
        // Centres the node, then clamps the offset to the scroll range. With a view 600 high and a
        // minimum of -500, a node at 900 gives 300 - 900 = -600, clamped to -500; a node at 100
        // gives 200, clamped to 0.
        float y =
            std::min(0.0f, std::max(view->minContainerOffset().y, viewHeight / 2 - node->getPositionY()));
        view->setContentOffset(engine::Vec2(0, y));
        tap(node);
    }
    static engine::UIButton* actionCopy(ItemListLayer* list, const std::string& key) {
        return actionCopyOf(list, key);
    }
    // Opens the buy dialog from the shop row and confirms it.
    static void buyInShop(ItemListLayer* list, const std::string& key) {
        tapInList(list, actionCopy(list, key));
        auto* dialog = topmost<ItemBuyDialog>();
        ASSERT_TRUE(dialog) << "no buy dialog for " << key;
        tap(dialog->btnYes);
    }
    // Closes the purchase result (its buttons answer after 0.3 s).
    static void dismissResult() {
        // 20 frames are about 0.33 s at 60 frames a second, just past the delay.
        frames(20);
        CommonDialog* result = commonDialog();
        ASSERT_TRUE(result && result->btnClose);
        tap(result->btnClose);
        EXPECT_EQ(commonDialog(), nullptr);
    }
    static bool covered(ItemButton* r) { return isCovered(r); }
    static std::string coverText(ItemButton* r) { return coverTextOf(r); }

    static common::DataManager& data() { return common::DataManager::getInstance(); }

    std::unique_ptr<gametest::ScopedHost> host;
};

}  // namespace itemtest
