#pragma once

#include <string>

#include "Common/DataManager.h"
#include "Dialog/CommonDialog.h"
#include "Layer/CharacterDetailLayer.h"
#include "Layer/FooterMenuLayer.h"
#include "Layer/HeaderLayer.h"
#include "Scene/CharacterRoomScene.h"
#include "engine/store/KeyValueStore.h"
#include "tests/game/hub/HubFixture.h"

namespace roomtest {

// The club room on stage with the shipped content, driven by taps through the real dispatcher.
class RoomTest : public hubtest::HubTest {
protected:
    static void setTutorialEnd(bool done) {
        engine::KeyValueStore::getInstance().setBoolForKey("TUTORIAL_END", done);
    }

    // Runs the scene and waits until its entering transition and the bars have settled.
    CharacterRoomScene* enter(engine::RefPtr<engine::Scene> scene) {
        engine::Scene* running = run(scene);
        frames(2);
        room_ = running ? running->getChildByTag<CharacterRoomScene>(1) : nullptr;
        EXPECT_NE(room_, nullptr);
        return room_;
    }
    CharacterRoomScene* enterRoom() { return enter(CharacterRoomScene::createScene()); }

    engine::Node* member(int chara) const { return room_->characters->getChildByTag(chara); }
    engine::ControlButton* memberButton(int chara) const {
        return member(chara)->getChildByTag<engine::ControlButton>(10);
    }
    FooterMenuLayer* footer() const { return room_->footerMenuLayer.get(); }
    CharacterDetailLayer* detail() const {
        auto* holder = room_->detailDialogNode.get();
        return holder->getChildrenCount()
                   ? dynamic_cast<CharacterDetailLayer*>(holder->getChildren()[0].get())
                   : nullptr;
    }

    // The topmost dialog of type T over the running scene, or null.
    template <typename T>
    static T* topDialog() {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        T* found = nullptr;
        if (scene)
            for (const auto& child : scene->getChildren())
                if (auto* d = dynamic_cast<T*>(child.get())) found = d;
        return found;
    }
    static int dialogCount() {
        int n = 0;
        for (const auto& child : engine::Director::getInstance().getRunningScene()->getChildren())
            if (dynamic_cast<ModalLayer*>(child.get())) ++n;
        return n;
    }
    static std::string runningSceneName() {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        return scene ? scene->getSceneName() : "";
    }

    // Selects the member, opens his profile and asks for the next date; the request is left
    // on screen with its buttons armed (0.3 s).
    CommonDialog* askForDate(int chara) {
        tap(memberButton(chara));
        tap(footer()->buttonRight);
        frames(30);
        tap(footer()->buttonRight);
        frames(20);
        return topDialog<CommonDialog>();
    }

    // How often the effect has been played since the audio record was last cleared.
    int played(const std::string& name) const {
        int n = 0;
        for (auto& c : audio->calls())
            if (c.name == "playEffect" && c.path == common::Sounds::getSePath(name)) ++n;
        return n;
    }

    CharacterRoomScene* room_ = nullptr;
};

}  // namespace roomtest
