#include "Common/ViewRegistry.h"

#include "Dialog/CoinDialog.h"
#include "Dialog/CommonDialog.h"
#include "Dialog/StillDialog.h"
#include "Layer/FooterMenuLayer.h"
#include "Layer/HeaderLayer.h"
#include "Layer/SettingLayer.h"
#include "Layer/TutorialLayer.h"
#include "Scene/HelpScene.h"
#include "Scene/MenuScene.h"
#include "Scene/StoryScene.h"
#include "Scene/TalkListScene.h"
#include "Scene/TalkScene.h"
#include "Sprite/TalkCharacter.h"
#include "Sprite/TalkListBase.h"
#include "Sprite/TalkPlayer.h"

namespace common {

const ViewMember* ViewInfo::findMember(const std::string& name) const {
    for (const auto& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

const char* ViewInfo::rootName() const {
    switch (root) {
        case ViewRoot::Sprite:
            return "picture";
        case ViewRoot::ModalLayer:
            return "modal layer";
        case ViewRoot::Layer:
            break;
    }
    return "layer";
}

const std::vector<ViewInfo>& ViewRegistry::all() {
    using F = ViewFactory;
    // Timelines listed here are those the class's code runs or waits for by name; the story
    // scene's come from the stories and are checked there.
    static const std::vector<ViewInfo> views = {
        describe<MenuScene, MenuSceneLoader>("MenuScene", F::Scene),
        describe<StoryScene, StorySceneLoader>("StoryScene", F::Scene),
        describe<HelpScene, HelpSceneLoader>("HelpScene", F::Scene),
        describe<TalkListScene, TalkListSceneLoader>("TalkListScene", F::Scene),
        describe<TalkScene, TalkSceneLoader>("TalkScene", F::Scene),
        describe<HeaderLayer, HeaderLayerLoader>("HeaderLayer", F::Layer),
        describe<FooterMenuLayer, FooterMenuLayerLoader>("FooterMenuLayer", F::Layer),
        describe<TutorialLayer, TutorialLayerLoader>("TutorialLayer", F::Layer),
        describe<CoinDialog, CoinDialogLoader>("CoinDialog", F::Layer),
        describe<CommonDialog, CommonDialogLoader>("CommonDialog", F::Layer),
        describe<StillDialog, StillDialogLoader>("StillDialog", F::Layer),
        describe<SettingLayer, SettingLayerLoader>("SettingLayer", F::Layer),
        describe<TalkListBase, TalkListBaseLoader>("TalkListBase", F::Layer),
        describe<TalkCharacter, TalkCharacterLoader>("TalkCharacter", F::Layer),
        describe<TalkPlayer, TalkPlayerLoader>("TalkPlayer", F::Layer),
    };
    return views;
}

const ViewInfo* ViewRegistry::find(const std::string& className) {
    for (const auto& v : all())
        if (v.className == className) return &v;
    return nullptr;
}

}  // namespace common
