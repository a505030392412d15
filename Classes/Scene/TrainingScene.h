#pragma once

#include <string>
#include <vector>

#include <set>
#include <string>

#include "Common/DataManager.h"
#include "Common/LayoutView.h"
#include "engine/base/Value.h"
#include "engine/events/TouchListener.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/scene/Layer.h"

class FooterMenuLayer;
class TrainingCustomer;

// The part-time-job screen of one place: customers walk in and are tapped for money and
// experience, the place's level rises, items bring customers, fevers and double earnings, and
// the mascot's ad offers come by. The place's table entry is read when the screen enters the
// stage and held for as long as it is up.
class TrainingScene : public LayoutView<TrainingScene, engine::Layer>, public engine::BackKeyHandler {
public:
    // Places hold at most this many customers.
    static constexpr int CustomerCapacity = common::DataManager::CustomerCapacity;
    // Children of the customer layer: walking customers, those tapped and leaving (and the mascot
    // prompt), and the house-ad visitor.
    static constexpr int TagWalking = 1;
    static constexpr int TagLeaving = 100;
    static constexpr int TagHouseAd = 200;
    static constexpr const char* TableFile = "gameInfos/Training.plist";
    static constexpr const char* RoomAtlas = "atlases/Training/training_room.plist";

    static engine::RefPtr<engine::Scene> createScene(int trainingType);
    // The pictures a job place's screen takes from its record (its atlas and background), for
    // decoding ahead; empty for a place the table lacks.
    static std::vector<std::string> placePictures(int trainingType);
    static const view::MemberTable<TrainingScene>& members();
    static const view::ControlSelectorTable<TrainingScene>& controlSelectors();
    // The job screen a node belongs to: its nearest ancestor of this class, else the running
    // scene's first child when that is one; null elsewhere.
    static TrainingScene* findFrom(engine::Node* node);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    const char* getTypeName() const override { return "TrainingScene"; }
    // The footer's left button: back to the menu where the job and the tutorial allow it.
    bool onBackKey() override;

    // --- level, experience and badges -------------------------------------------------------
    void setCharacterLevel();
    void setExperienceBar();
    void setItemCountBadge();

    // --- notifications and buttons ----------------------------------------------------------
    void itemUseCallback(engine::Ref* sender);
    void footerButtonLeftCallback(engine::Ref* sender);
    void footerButtonRightCallback(engine::Ref* sender);
    void onReplace(engine::Ref* sender, engine::ControlEvent event);
    void onAppearItem(engine::Ref* sender, engine::ControlEvent event);
    void onTweet(engine::Ref* sender, engine::ControlEvent event);
    void onImgShare(engine::Ref* sender, engine::ControlEvent event);
    void onAttractCustomers(engine::Ref* sender, engine::ControlEvent event);

    // --- customers --------------------------------------------------------------------------
    // Children of the customer layer whose tag is not TagLeaving.
    int getCustomerCount() const;
    // Every child of the customer layer, whatever its tag.
    int getRawCustomerCount() const;
    // A new customer of this place walking in the customer layer (null if it cannot be made).
    TrainingCustomer* addCustomer();
    // The earnings of one tap: money, experience, the character's bubble and the level-up.
    void customerTouchedEvent();
    void checkCustomerVisit(float interval);
    void updateCustomerVisit(float elapsed);

    // --- fever and money bonus --------------------------------------------------------------
    void startFeverTime();
    void updateFeverTime(float elapsed);
    void finishFeverTime();
    void updateMoneyBonus(float elapsed);

    // --- ad prompts -------------------------------------------------------------------------
    void videoAdCallback(engine::Ref* sender);
    void showVideoAdFinishDialog(float elapsed);
    void setHouseAdCharacter();

    // The place buttons: the one tagged so in the layout goes forward, the other backward.
    static constexpr int ForwardButtonTag = 1;
    enum class Direction { Forward, Backward };
    // The destination of a place change from `current`, forward or backward through the places
    // that are open, 1 and 2 always, 3 and 4 by the menu's unlock rules.
    static int getReplaceDestination(int current, Direction direction);
    static bool isPlaceOpen(int place);

    // Members bound from the layout.
    engine::RefPtr<engine::Sprite> header;
    engine::RefPtr<engine::Sprite> imgBg;
    engine::RefPtr<engine::Sprite> imgCharacter;
    engine::RefPtr<engine::Node> options;
    engine::RefPtr<engine::Label> labelHeader;
    engine::RefPtr<engine::Label> labelClassName;
    engine::RefPtr<engine::Label> labelText1;
    engine::RefPtr<engine::Label> labelExperiencePoint;
    engine::RefPtr<engine::Sprite> imgExperienceFrame;
    engine::RefPtr<engine::ControlButton> btnImgShare;
    engine::RefPtr<engine::ControlButton> btnTweet;
    engine::RefPtr<engine::ControlButton> btnAppearItem;
    engine::RefPtr<engine::Sprite> imgItemCount;
    engine::RefPtr<engine::Label> labelItemCount;
    engine::RefPtr<engine::Sprite> imgMoneyBonus;
    engine::RefPtr<engine::Label> labelMoneyBonusTime;
    engine::RefPtr<engine::ControlButton> btnBack;
    engine::RefPtr<engine::ControlButton> btnNext;
    engine::RefPtr<engine::Node> attractCustomers;
    engine::RefPtr<engine::ControlButton> btnAttractCustomers;
    engine::RefPtr<engine::Sprite> imgAttactCount;
    engine::RefPtr<engine::Label> labelAttractCount;

    // Members set by the code.
    int trainingType = 1;
    engine::ValueMap trainingInfo;
    engine::ValueMap levelInfo;
    engine::RefPtr<engine::ProgressTimer> experienceGauge;
    engine::RefPtr<engine::Node> effectLayer;
    engine::RefPtr<engine::Node> customerLayer;
    engine::RefPtr<FooterMenuLayer> footerMenu;
    bool feverActive = false;
    bool replaceEnabled = true;

protected:
    friend LayoutView;
    TrainingScene();
    ~TrainingScene() override;

private:
    bool readPlaceRecord();
    // A key the place or level record must have; a missing one is reported once and reads as
    // nothing, so a damaged table shows an incomplete screen rather than stopping the game.
    const engine::Value& placeValue(const char* key);
    // The picture of a new customer: one of the place's "imgCustomerPaths" at random, else its
    // "imgCustomerPath".
    std::string customerFrame();
    const engine::Value& levelValue(const char* key);
    const engine::Value& required(const engine::ValueMap& record, const char* key, const std::string& where);
    // Places a stored y so that its distance from the top of the screen stays the same.
    static float fromTop(float storedY);
    void setUpLabelsAndDecoration();
    void setUpLayers();
    void restoreCustomers();
    void setUpAttractBadge();
    // The attract button is there whenever the place has room, not only on entering.
    void updateAttractBadge(float dt);
    void popInAttractBadge();
    void addTutorialCustomer();
    void pulseItemButton();
    void startMoneyBonus(int seconds);
    void showSpeechBubble(int level);
    // A tutorial step earned by a tap moves on when that finger lifts, so the overlay, which
    // hears the lift first, cannot take the same tap for the step that just began.
    void postTutorialNextShowAfterTouch();
    void watchTouches();

    std::set<std::string> reportedKeys_;
    engine::RefPtr<engine::TouchListener> touchWatcher_;
    int fingersDown_ = 0;
    bool tutorialStepPending_ = false;
    bool placeKnown_ = false;
};

using TrainingSceneLoader = ViewLoader<TrainingScene, engine::LayerLoader>;
