/*
 * Checks the mascot that offers ads on the training screen, from its arrival to the answer given
 * in its dialog, and the visitor that comes after an ending was viewed. The usual path empties a
 * place, opens it with the mascot certain to come, taps its picture, answers, and then looks at
 * the recorded host calls. Frames are stepped by hand at 60 to the second. Frequencies, host flags
 * and stored counts must be set before the step that reads them.
 */
#include "Common/CommFunc.h"
#include "Dialog/CoinDialog.h"
#include "Dialog/CommonDialog.h"
#include "Dialog/TrainingAdDialog.h"
#include "Layer/TrainingIntersAdLayer.h"
#include "engine/textures/SpriteFrameCache.h"
#include "tests/game/training/TrainingFixture.h"

using namespace engine;
using trainingtest::TrainingTest;

class TrainingAdPromptTest : public TrainingTest {
protected:
    // An empty place with the mascot sure to come.
    TrainingIntersAdLayer* openWithMascot(int place) {
        // The touched time matters as much as the zero: a place without a stored time counts as a
        // first visit and fills with five customers, who could take the mascot's tap. The result
        // is null when no mascot came, so callers assert it first.
        configureAds(100, 0);
        data().setCustomerRemainingCount(place, 0);
        data().setNowCustomerTouchedTime(place);
        open(place);
        return mascot();
    }
    static TrainingIntersAdLayer* mascot() {
        return dynamic_cast<TrainingIntersAdLayer*>(findType("TrainingIntersAdLayer"));
    }
    static TrainingAdDialog* dialog() {
        return dynamic_cast<TrainingAdDialog*>(findType("TrainingAdDialog"));
    }
    static void tapMascot(TrainingIntersAdLayer* layer) {
        Sprite* pictures[] = {layer->imgAdCharacter1, layer->imgAdCharacter2, layer->imgAdCharacter3,
                              layer->imgAdCharacter4};
        // Places count from 1 and the array from 0, so place 3 taps index 2, imgAdCharacter3.
        tap(pictures[layer->placeNo - 1]);
    }
};

TEST_F(TrainingAdPromptTest, TheMascotComesWithThePlacementsFrequency) {
    struct Case {
        int percent;
        bool comes;
    };
    for (const Case& c : {Case{100, true}, Case{0, false}}) {
        SCOPED_TRACE(c.percent);
        configureAds(c.percent, 0);
        open(1);
        TrainingIntersAdLayer* layer = mascot();
        ASSERT_EQ(layer != nullptr, c.comes);
        if (layer) {
            EXPECT_EQ(layer->getTag(), 100);
            EXPECT_EQ(layer->getParent(), screen()->customerLayer.get());
            EXPECT_TRUE(layer->training1->isVisible());
            EXPECT_FALSE(layer->training2->isVisible());
            EXPECT_FLOAT_EQ(layer->imgAdCharacter1->getScale(), 0.8f);
            float winHeight = Director::getInstance().getWinSize().height;
            // Same scale as the customers' 2500 minus y. The picture's y is cut to an integer
            // before the height is added: height 1136 and y -900.5 give 2500 - 236 = 2264, while
            // cutting just the sum would give 2265.
            EXPECT_EQ(layer->getLocalZOrder(),
                      2500 - static_cast<int>(winHeight +
                                              static_cast<int>(layer->imgAdCharacter1->getPositionY())));
        }
        open(2);
    }
}

TEST_F(TrainingAdPromptTest, DuringTheTutorialTheMascotNeverComes) {
    setTutorialEnd(false);
    // Both frequencies are at 100, so the unfinished tutorial is what must keep the mascot away.
    configureAds(100, 100);
    open(1);
    EXPECT_FALSE(mascot());
}

TEST_F(TrainingAdPromptTest, WithoutAReadyVideoTheOfferIsAnInterstitialShownAtItsFrequency) {
    TrainingIntersAdLayer* layer = openWithMascot(1);
    ASSERT_TRUE(layer);
    tapMascot(layer);
    ASSERT_TRUE(dialog());
    EXPECT_FALSE(dialog()->videoMode);
    EXPECT_EQ(dialog()->labelText->getString().find("动画"), std::string::npos);
    frames(30);
    tap(dialog()->btnYes);
    EXPECT_FALSE(mascot());  // a Yes sends the mascot away at once
    // The interstitial is not requested inside the tap; the call follows within the next 40
    // frames.
    EXPECT_EQ(hostCalls("showNADInterstitialView"), 0);
    frames(40);
    EXPECT_EQ(hostCalls("showNADInterstitialView"), 1);  // "inters" at 100 %
    EXPECT_FALSE(dialog());
    EXPECT_EQ(hostCalls("showVideo"), 0);
}

TEST_F(TrainingAdPromptTest, AReadyVideoIsOfferedForACoin) {
    host.host->bools["canShowVideo"] = true;
    TrainingIntersAdLayer* layer = openWithMascot(2);
    ASSERT_TRUE(layer);
    // The video frequency was 0 when the mascot came and is raised before the tap, so the kind of
    // offer is settled by the tap, not on arrival.
    configureAds(100, 100);
    tapMascot(layer);
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(dialog()->videoMode);
    EXPECT_EQ(dialog()->labelText->getString(),
              "托米一直盯着这边，\n好像想让你看一段视频！\n看完视频就能获得硬币哦。\n要看视频吗？");
    frames(30);
    tap(dialog()->btnYes);
    EXPECT_EQ(hostCalls("showVideo"), 1);
    EXPECT_FALSE(dialog());
    EXPECT_EQ(KeyValueStore::getInstance().getStringForKey("playing_bgm"), "stop");

    common::CommFunc::unityAdsCallBack();  // the host reports the video watched
    // The callback brings back the tune of place 2, which is still the open place, after the video
    // had set playing_bgm to stop.
    EXPECT_EQ(audio->musicPath(), common::Sounds::getBgmPath("job_famires"));
    frames(10);
    ASSERT_TRUE(findType("CoinDialog"));
    EXPECT_EQ(data().getPoint(), 1);
}

TEST_F(TrainingAdPromptTest, TheVideoOfferFollowsItsOwnFrequency) {
    host.host->bools["canShowVideo"] = true;
    TrainingIntersAdLayer* layer = openWithMascot(1);
    ASSERT_TRUE(layer);
    // A ready video is not enough: at frequency 0 the offer takes its interstitial form.
    configureAds(100, 0);
    tapMascot(layer);
    ASSERT_TRUE(dialog());
    EXPECT_FALSE(dialog()->videoMode);
}

TEST_F(TrainingAdPromptTest, AnIgnoredMascotFadesAfterSixSecondsAndTheLastPartOfTheFadeTakesNoTap) {
    TrainingIntersAdLayer* layer = openWithMascot(1);
    ASSERT_TRUE(layer);
    // Counted from the opening, the checks fall at frames 362 (fading), 544 (taps refused), 664
    // (still there) and 724 (gone).
    frames(60 * 6 + 2);  // the fade-out has begun
    EXPECT_LT(layer->imgAdCharacter1->getOpacity(), 255);
    frames(60 * 3 + 2);  // three seconds into it
    EXPECT_FALSE(layer->tapEnabled);
    tapMascot(layer);
    EXPECT_FALSE(dialog());
    frames(60 * 2);
    ASSERT_TRUE(mascot());  // still fading, and still deaf
    tapMascot(layer);
    EXPECT_FALSE(dialog());
    frames(60);
    EXPECT_FALSE(mascot());
}

TEST_F(TrainingAdPromptTest, ANoFadesTheMascotAndASecondNoOnlyStopsItsTaps) {
    TrainingIntersAdLayer* layer = openWithMascot(3);
    ASSERT_TRUE(layer);
    tapMascot(layer);
    frames(30);
    tap(dialog()->btnNo);
    EXPECT_FALSE(dialog());
    frames(30);
    ASSERT_TRUE(mascot());
    EXPECT_LT(layer->imgAdCharacter3->getOpacity(), 255);
    tapMascot(layer);  // still within the first seconds of the fade: the offer opens again
    frames(30);
    ASSERT_TRUE(dialog());
    tap(dialog()->btnNo);
    EXPECT_FALSE(layer->tapEnabled);
    // With the two waits of 30 this makes 370 frames since the first No.
    frames(60 * 5 + 10);
    EXPECT_FALSE(mascot());  // the fade that the first No started has ended
    EXPECT_EQ(hostCalls("showNADInterstitialView"), 0);
}

TEST_F(TrainingAdPromptTest, AtTheDetectiveOfficeTheMascotWalksIn) {
    TrainingIntersAdLayer* layer = openWithMascot(4);
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->training4->isVisible());
    // The container training4 is what moves: it starts to the right of x 0 and stands at 0 within
    // 80 frames.
    float start = layer->training4->getPositionX();
    frames(80);
    EXPECT_LT(layer->training4->getPositionX(), start);
    EXPECT_FLOAT_EQ(layer->training4->getPositionX(), 0);
    EXPECT_FALSE(layer->training1->isVisible());
}

TEST_F(TrainingAdPromptTest, AfterAnEndingItsMemberVisitsOnceExceptAtTheDetectiveOffice) {
    struct Case {
        const char* what;
        int ending;
        int place;
        bool visits;
    };
    for (const Case& c : {Case{"no ending seen", 0, 1, false}, Case{"detective office", 2, 4, false}}) {
        SCOPED_TRACE(c.what);
        data().setLastViewEndingCharacterId(c.ending);
        open(c.place);
        EXPECT_FALSE(screen()->customerLayer->getChildByTag(TrainingScene::TagHouseAd));
    }

    data().setLastViewEndingCharacterId(2);
    data().setCustomerRemainingCount(1, 0);
    data().setNowCustomerTouchedTime(1);
    open(1);
    auto* visitor = screen()->customerLayer->getChildByTag<TrainingCustomer>(TrainingScene::TagHouseAd);
    ASSERT_TRUE(visitor);
    EXPECT_TRUE(visitor->isFrameDisplayed(
        SpriteFrameCache::getInstance().findSpriteFrame("houseAd/training_chara2.png")));
    tap(visitor);
    EXPECT_EQ(data().getMoney(), 0);  // a visitor, not a paying customer
    EXPECT_EQ(effectsPlayed("button"), 1);
    // The dialog opens between 60 and 75 frames after the tap. By then the visitor has gone and
    // the ending id is back at 0, so place 2 gets no visitor below.
    frames(60);
    EXPECT_FALSE(findType("CommonDialog"));
    frames(15);
    auto* houseAd = dynamic_cast<CommonDialog*>(findType("CommonDialog"));
    ASSERT_TRUE(houseAd);
    EXPECT_EQ(houseAd->kind, CommonDialog::KindHouseAd);
    EXPECT_FALSE(screen()->customerLayer->getChildByTag(TrainingScene::TagHouseAd));
    EXPECT_EQ(data().getLastViewEndingCharacterId(), 0);

    open(2);
    EXPECT_FALSE(screen()->customerLayer->getChildByTag(TrainingScene::TagHouseAd));
}
