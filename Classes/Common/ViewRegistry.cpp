/*
 * Holds the one table that describes the view classes by name, and the searches in it. The table
 * is built by describe(), which copies the member and selector names out of each class's static
 * tables and adds closures that need the concrete type. It is constant once built, so the pointers
 * find() hands out stay good while the program runs. A new view class needs its header included
 * here and a row in the list.
 */
#include "Common/ViewRegistry.h"

#include "Dialog/CoinDialog.h"
#include "Dialog/CommonDialog.h"
#include "Dialog/ItemBuyDialog.h"
#include "Dialog/ItemPresentDialog.h"
#include "Dialog/ItemUseDialog.h"
#include "Dialog/StillDialog.h"
#include "Dialog/StoryResultDialog.h"
#include "Dialog/TrainingAdDialog.h"
#include "Dialog/TrainingLevelUpDialog.h"
#include "Dialog/VideoDialog.h"
#include "Layer/CharacterDetailLayer.h"
#include "Layer/FooterMenuLayer.h"
#include "Layer/HeaderLayer.h"
#include "Layer/ItemListLayer.h"
#include "Layer/SettingLayer.h"
#include "Layer/StoryLogLayer.h"
#include "Layer/TrainingFeverLayer.h"
#include "Layer/TrainingIntersAdLayer.h"
#include "Layer/TutorialLayer.h"
#include "Scene/CharacterRoomScene.h"
#include "Scene/HelpScene.h"
#include "Scene/Loading.h"
#include "Scene/MenuScene.h"
#include "Scene/StoryScene.h"
#include "Scene/TalkListScene.h"
#include "Scene/TalkScene.h"
#include "Scene/TrainingScene.h"
#include "Sprite/ItemButton.h"
#include "Sprite/TalkCharacter.h"
#include "Sprite/TalkListBase.h"
#include "Sprite/TalkPlayer.h"

namespace common {

// Names are compared exactly, including case. The result points into this object's own list, so it
// must not be used after the ViewInfo is destroyed or its members are changed; a copied ViewInfo
// has members at other addresses.
const ViewMember* ViewInfo::findMember(const std::string& name) const {
    for (const auto& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

// The texts are literals, so a caller may keep the pointer. ViewRoot::Layer leaves the switch to
// share the last return with a value outside the enumeration.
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

// The static list is built during the first call and the same list is returned from then on; the
// language guarantees that this happens once even if threads race for it. The name in a row is
// more than a label: layoutFile() turns "Loading" into "layouts/Loading.json", and the loader is
// registered under it, so it has to match both. The two trailing arguments, the timelines and the
// auto-played one, are empty where a row leaves them out.
const std::vector<ViewInfo>& ViewRegistry::all() {
    using F = ViewFactory;
    // Timelines listed here are those the class's code runs or waits for by name; the story
    // scene's come from the stories and are checked there.
    static const std::vector<ViewInfo> views = {
        // The loading screen waits for its layout's own auto-played timeline.
        describe<Loading, LoadingLoader>("Loading", F::Scene, {"Default Timeline"}, "Default Timeline"),
        describe<MenuScene, MenuSceneLoader>("MenuScene", F::Scene),
        describe<CharacterRoomScene, CharacterRoomSceneLoader>("CharacterRoomScene", F::Scene),
        describe<StoryScene, StorySceneLoader>("StoryScene", F::Scene),
        describe<HelpScene, HelpSceneLoader>("HelpScene", F::Scene),
        describe<TalkListScene, TalkListSceneLoader>("TalkListScene", F::Scene),
        describe<TalkScene, TalkSceneLoader>("TalkScene", F::Scene),
        describe<TrainingScene, TrainingSceneLoader>("TrainingScene", F::Scene),
        describe<HeaderLayer, HeaderLayerLoader>("HeaderLayer", F::Layer),
        describe<FooterMenuLayer, FooterMenuLayerLoader>("FooterMenuLayer", F::Layer),
        describe<TutorialLayer, TutorialLayerLoader>("TutorialLayer", F::Layer),
        describe<CharacterDetailLayer, CharacterDetailLayerLoader>("CharacterDetailLayer", F::Layer),
        describe<TrainingFeverLayer, TrainingFeverLayerLoader>("TrainingFeverLayer", F::Layer,
                                                               {"startFever", "feverTime"}),
        describe<TrainingIntersAdLayer, TrainingIntersAdLayerLoader>(
            "TrainingIntersAdLayer", F::Layer,
            {"ad4Move", "adFadeOut1", "adFadeOut2", "adFadeOut3", "adFadeOut4"}),
        describe<ItemListLayer, ItemListLayerLoader>("ItemListLayer", F::Layer),
        describe<SettingLayer, SettingLayerLoader>("SettingLayer", F::Layer),
        describe<CoinDialog, CoinDialogLoader>("CoinDialog", F::Layer),
        describe<CommonDialog, CommonDialogLoader>("CommonDialog", F::Layer),
        describe<ItemBuyDialog, ItemBuyDialogLoader>("ItemBuyDialog", F::Layer),
        describe<ItemUseDialog, ItemUseDialogLoader>("ItemUseDialog", F::Layer),
        describe<ItemPresentDialog, ItemPresentDialogLoader>("ItemPresentDialog", F::Layer),
        describe<StillDialog, StillDialogLoader>("StillDialog", F::Layer),
        describe<StoryResultDialog, StoryResultDialogLoader>("StoryResultDialog", F::Layer),
        describe<StoryLogLayer, StoryLogLayerLoader>("StoryLogLayer", F::Layer),
        describe<TrainingAdDialog, TrainingAdDialogLoader>("TrainingAdDialog", F::Layer),
        describe<TrainingLevelUpDialog, TrainingLevelUpDialogLoader>("TrainingLevelUpDialog", F::Layer),
        describe<VideoDialog, VideoDialogLoader>("VideoDialog", F::Layer),
        describe<ItemButton, ItemButtonLoader>("ItemButton", F::Layer),
        describe<TalkListBase, TalkListBaseLoader>("TalkListBase", F::Layer),
        describe<TalkCharacter, TalkCharacterLoader>("TalkCharacter", F::Layer),
        describe<TalkPlayer, TalkPlayerLoader>("TalkPlayer", F::Layer),
    };
    return views;
}

// The first search also builds the table. Callers must be ready for null when the name comes from
// content.
const ViewInfo* ViewRegistry::find(const std::string& className) {
    // The loop variable has to be a reference: the address returned must be that of the entry in
    // the table, not of a copy that ends with the loop.
    for (const auto& v : all())
        if (v.className == className) return &v;
    return nullptr;
}

}  // namespace common
