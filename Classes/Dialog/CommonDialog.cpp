/*
 * Builds a dialog of one of several kinds from the entries of a shared table. A factory sets the
 * kind and its data; the rest is made when the dialog first enters, where setUpByKind picks an
 * entry as dialogDictionary and setUpButtons then shows the buttons that entry names. The set-up
 * may change kind on the way, and onYes acts on the kind it finds, which decides whether money is
 * taken, given or left alone. Closing goes through hide, after a yes with the entry's notice if it
 * has one.
 */
#include "Dialog/CommonDialog.h"

#include "Ads/Pellora.h"
#include "Common/ButtonCaption.h"
#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Common/StoredFlags.h"
#include "Common/TutorialProgress.h"
#include "Ext/OpenUrl.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {

constexpr const char* DialogTable = "gameInfos/CommonDialog.plist";
const engine::Color3B Red(255, 0, 0);


// A missing key reads as empty text, which callers use as "not set", for example for "notice" and
// "url".
std::string stringOf(const engine::ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second.asString();
}

const engine::ValueMap& mapOf(const engine::ValueMap& map, const char* key) {
    // Static because the function returns a reference, which must stay valid after a miss.
    static const engine::ValueMap none;
    auto it = map.find(key);
    return it == map.end() ? none : it->second.asValueMap();
}

}  // namespace

const view::MemberTable<CommonDialog>& CommonDialog::members() {
    static const view::MemberTable<CommonDialog> table = {
        view::member("imgFrame", &CommonDialog::imgFrame),
        view::member("labelText", &CommonDialog::labelText),
        view::member("btnYes", &CommonDialog::btnYes),
        view::member("btnNo", &CommonDialog::btnNo),
        view::member("btnYesCenter", &CommonDialog::btnYesCenter),
        view::member("btnClose", &CommonDialog::btnClose),
        view::member("imgLine", &CommonDialog::imgLine),
        view::member("layerBg", &CommonDialog::layerBg),
    };
    return table;
}

const view::ControlSelectorTable<CommonDialog>& CommonDialog::controlSelectors() {
    static const view::ControlSelectorTable<CommonDialog> table = {
        view::selector("onYes", &CommonDialog::onYes),
        view::selector("onNo", &CommonDialog::onNo),
    };
    return table;
}

// --- factories -----------------------------------------------------------------------------

namespace {
// The setup function runs on a dialog whose layout members can already be used, as
// createScreenShotWait does with layerBg.
engine::RefPtr<CommonDialog> makeDialog(const std::function<void(CommonDialog&)>& setup) {
    return view::makeLayer<CommonDialog, CommonDialogLoader>("CommonDialog", setup);
}
}  // namespace

engine::RefPtr<CommonDialog> CommonDialogCreator::createLayer(const std::string& key) {
    return makeDialog([&](CommonDialog& d) {
        d.kind = CommonDialog::KindPlain;
        d.key = key;
    });
}

// needMoney is the exact amount onYes takes; halfPrice only adds a mark and does not change it.
// The entry is expected to hold "id" and "name".
engine::RefPtr<CommonDialog> CommonDialogCreator::createWantDate(const engine::ValueMap& characterEntry,
                                                                 int needMoney, int storyNo, bool halfPrice) {
    return makeDialog([&](CommonDialog& d) {
        d.kind = CommonDialog::KindWantDate;
        d.characterEntry = characterEntry;
        d.needMoney = needMoney;
        d.storyNo = storyNo;
        d.halfPrice = halfPrice;
    });
}

engine::RefPtr<CommonDialog> CommonDialogCreator::createResetCharacter(
    const engine::ValueMap& characterEntry) {
    return makeDialog([&](CommonDialog& d) {
        d.kind = CommonDialog::KindResetCharacter;
        d.characterEntry = characterEntry;
    });
}

engine::RefPtr<CommonDialog> CommonDialogCreator::createReview() {
    return makeDialog([](CommonDialog& d) { d.kind = CommonDialog::KindReview; });
}

engine::RefPtr<CommonDialog> CommonDialogCreator::createHouseAd(int houseAdNo) {
    return makeDialog([&](CommonDialog& d) {
        d.kind = CommonDialog::KindHouseAd;
        d.houseAdNo = houseAdNo;
    });
}

// A plain dialog with a fully transparent background. It hides itself when
// "screen_shot_image_finish" is posted, without a tap.
engine::RefPtr<CommonDialog> CommonDialogCreator::createScreenShotWait() {
    return makeDialog([](CommonDialog& d) {
        d.kind = CommonDialog::KindPlain;
        d.key = "screenShotSave";
        if (d.layerBg) {
            d.layerBg->setColor(engine::Color3B::white());
            d.layerBg->setOpacity(0);
        }
    });
}

// --- set-up --------------------------------------------------------------------------------

const std::vector<std::string>& CommonDialog::tutorialGifts() {
    // onYes gives one of each, and TrainingRules reports a key that Item.plist lacks.
    static const std::vector<std::string> items = {
        "training_item_immediately_appearance", "training_item_fever", "training_item_2_bonus_5minute",
        "present_item_1", "present_item_2", "present_item_3", "present_item_4", "present_item_5", "present_item_6",
    };
    return items;
}

// Fills each "%s" with the next argument and turns "%%" into "%": "%s: 50%%" with "A" gives "A:
// 50%". A "%s" without an argument vanishes, surplus arguments are ignored, and any other "%" is
// copied. Inserted text is not scanned again, so a "%" in a name does no harm.
std::string CommonDialog::formatText(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 's') {
                if (next < args.size()) out += args[next];
                // Counts on even without an argument left, so next always equals the number of
                // "%s" met.
                ++next;
                ++i;
                continue;
            }
            if (text[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

void CommonDialog::onEnter() {
    LayoutView::onEnter();
    // Registered before the setUp_ test because onExit removes it each time; a dialog that enters
    // again must listen again.
    engine::NotificationCenter::getInstance().addObserver(
        this, [this](engine::Ref* o) { finishScreenShotSave(o); }, "screen_shot_image_finish");
    // Entering again (a dialog moved to another parent) must not add the decorations twice.
    if (setUp_) return;
    setUp_ = true;
    if (labelText) {
        labelText->setScale(0.5f);
        labelText->setColor(engine::Color3B::black());
    }
    // Must come before setUpButtons, which reads the dialogDictionary chosen here.
    setUpByKind();
    setUpButtons();
}

void CommonDialog::onExit() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    LayoutView::onExit();
}

// Keeps its own copy of the entry, since dialogs is gone when setUpByKind returns while onYes
// still needs the notice. A missing entry leaves the dictionary empty, which gives an empty text
// and, through setUpButtons, a close button.
void CommonDialog::useDictionary(const engine::ValueMap& dialogs, const std::string& name) {
    auto it = dialogs.find(name);
    if (it == dialogs.end() || it->second.getType() != engine::Value::Type::Map) {
        engine::log("%s: no dialog \"%s\"", DialogTable, name.c_str());
        dialogDictionary.clear();
        return;
    }
    dialogDictionary = it->second.asValueMap();
}

// yFromTop is measured downwards while positions count from the bottom: in a frame 600 high, 120
// puts the middle of the caption at 480.
void CommonDialog::addCaption(const std::string& text, float scale, float yFromTop) {
    if (!imgFrame) return;
    engine::Size frame = imgFrame->getContentSize();
    auto caption =
        engine::Label::createWithBitmapFont("fonts/main.fnt", text, engine::TextHAlignment::Center);
    caption->setScale(scale);
    caption->setColor(Red);
    caption->setPosition(frame.width * 0.5f, frame.height - yFromTop);
    imgFrame->addChild(caption);
}

void CommonDialog::setUpByKind() {
    engine::ValueMap dialogs = engine::FileUtils::getInstance().getValueMapFromFile(DialogTable);
    switch (kind) {
        case KindWantDate:
            setUpDate(dialogs);
            addTutorialArrow();
            break;
        case KindPlain:
            useDictionary(dialogs, key);
            setText(stringOf(dialogDictionary, "text"));
            if (key == "tutorial") addCaption("新手教学完成奖励！\n获得了道具！", 0.6f, 120);
            break;
        case KindResetCharacter:
            useDictionary(dialogs, "resetCharacter");
            setText(stringOf(dialogDictionary, "text"));
            break;
        case KindReview:
            setUpReview(dialogs);
            break;
        case KindHouseAd:
            setUpHouseAd(dialogs);
            break;
        default:
            // Kinds 3 and 6 given directly, or an unknown number: no dictionary of their own.
            break;
    }
}

void CommonDialog::setText(const std::string& text) {
    if (labelText) labelText->setString(text);
}

// Chooses between resuming, too little money and the normal offer. A date in progress is tested
// first, so it can be resumed whatever money is left. Having exactly needMoney is enough for the
// offer.
void CommonDialog::setUpDate(const engine::ValueMap& dialogs) {
    const std::string name = stringOf(characterEntry, "name");
    const std::string cost = common::CommFunc::numberFormat(needMoney, "");
    auto& data = common::DataManager::getInstance();
    // An entry without "id" counts as member 0, as it does in onYes.
    int chara = characterEntry.count("id") ? characterEntry.at("id").asInt() : 0;
    if (data.isStoryPlaying(chara, storyNo)) {
        // The new kind is what keeps onYes from charging again for a date that has already begun.
        kind = KindWantDateResume;
        useDictionary(dialogs, "wantDateResume");
        setText(formatText(stringOf(dialogDictionary, "text"), {name}));
    } else if (data.getMoney() < needMoney) {
        useDictionary(dialogs, "cantDateNotEnoughMoney");
        setText(formatText(stringOf(dialogDictionary, "text"), {cost}));
    } else {
        useDictionary(dialogs, "wantDate");
        setText(formatText(stringOf(dialogDictionary, "text"), {cost, name}));
        if (halfPrice) addHalfPriceMark();
    }
}

void CommonDialog::addHalfPriceMark() {
    if (!imgFrame) return;
    auto mark = engine::Label::createWithBitmapFont("fonts/main.fnt", "※半价", engine::TextHAlignment::Center);
    mark->setVerticalAlignment(engine::TextVAlignment::Top);
    mark->setColor(Red);
    mark->setScale(0.5f);
    // Anchored at its top edge, so the mark hangs down from 60 below the label's position; with
    // the label at 200 its top is at 140.
    mark->setAnchorPoint(engine::Vec2(0.5f, 1));
    float y = labelText ? labelText->getPositionY() : imgFrame->getContentSize().height / 2;
    mark->setPosition(imgFrame->getContentSize().width * 0.5f, y - 60);
    imgFrame->addChild(mark);
}

void CommonDialog::setUpReview(const engine::ValueMap& dialogs) {
    // A missing remote value reads -99, which offers the reward like any value but 1.
    if (!common::StoredFlags::isReviewGrant() && Pellora::getReleaseStatus() != 1) {
        // onYes pays the reward for this kind alone, so the kind has to change together with the
        // caption that promises it.
        kind = KindReviewGrant;
        addCaption("限时谢礼！\n现在评分，\n就送50万金钱！", 0.64f, 120);
        useDictionary(dialogs, "review_grant");
    } else {
        useDictionary(dialogs, "review");
    }
    setText(stringOf(dialogDictionary, "text"));
}

// The house ad's picture at the top of the frame and the text of the member whose ending was
// seen last, else the ad's own.
void CommonDialog::setUpHouseAd(const engine::ValueMap& dialogs) {
    engine::ValueMap ads = engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/HouseAd.plist");
    // Copied into a member because ads is local and onYes later reads "url" from the entry.
    houseAdEntry = mapOf(ads, std::to_string(houseAdNo).c_str());
    if (houseAdEntry.empty()) engine::log("gameInfos/HouseAd.plist: no house ad \"%d\"", houseAdNo);
    // The frames must be in the cache before a sprite can be made from a frame name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlases/houseAd.plist");
    if (imgFrame) {
        auto picture = engine::Sprite::createWithSpriteFrameName(stringOf(houseAdEntry, "imgFilename"));
        picture->setAnchorPoint(engine::Vec2(0.5f, 1));
        engine::Size frame = imgFrame->getContentSize();
        picture->setPosition(frame.width * 0.5f, frame.height - 60);
        imgFrame->addChild(picture);
    }
    useDictionary(dialogs, "houseAd");
    const engine::ValueMap& texts = mapOf(houseAdEntry, "texts");
    // "texts" is keyed by member id; without a text for the last ending seen, the ad's own "text"
    // is used.
    auto said = texts.find(std::to_string(common::DataManager::getInstance().getLastViewEndingCharacterId()));
    setText(said != texts.end() ? said->second.asString() : stringOf(houseAdEntry, "text"));
    if (labelText) {
        // Moves the text down to leave the upper part to the picture, and replaces the scale of
        // 0.5 that onEnter set.
        labelText->setPositionY(170);
        labelText->setScale(0.6f);
    }
}

// Points at the yes button until the tutorial is complete. The arrow is a child of the button, so
// its position is relative to it: centred, with its foot on the upper edge.
void CommonDialog::addTutorialArrow() {
    if (!btnYes || common::TutorialProgress::isComplete()) return;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlases/tutorial.plist");
    auto arrow = engine::Sprite::createWithSpriteFrameName("arrow.png");
    arrow->setName("arrow");
    arrow->setAnchorPoint(engine::Vec2(0.5f, 0));
    arrow->setPosition(btnYes->getContentSize().width / 2, btnYes->getContentSize().height);
    btnYes->addChild(arrow);
    // One second to fade out and one to fade in, repeated without end.
    arrow->runAction(engine::Repeat::forever(
        engine::Sequence::make(engine::FadeTo::create(1.0f, 0), engine::FadeTo::create(1.0f, 255))));
}

// The order must match names in setUpButtons, which pairs the two lists by index.
std::vector<engine::ControlButton*> CommonDialog::buttons() const {
    return {btnClose.get(), btnYes.get(), btnNo.get(), btnYesCenter.get()};
}

void CommonDialog::setUpButtons() {
    if (labelText) {
        labelText->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        // Gives the label the size of its parent, so that centring places the text in the middle
        // of that area and long lines wrap within its width.
        if (engine::Node* parent = labelText->getParent())
            labelText->setDimensions(parent->getContentSize().width, parent->getContentSize().height);
    }
    // Maps button names to captions. An entry with "btnYes" and "btnNo" shows those two and hides
    // "btnClose" and "btnYesCenter".
    const engine::ValueMap& enabled = mapOf(dialogDictionary, "enableBtn");
    static constexpr const char* names[] = {"btnClose", "btnYes", "btnNo", "btnYesCenter"};
    std::vector<engine::ControlButton*> all = buttons();
    bool any = false;
    for (size_t i = 0; i < all.size(); ++i) {
        // A button absent from the layout does not set any, so a dictionary that names only such a
        // button still gets the close button below.
        if (!all[i]) continue;
        auto caption = enabled.find(names[i]);
        if (caption != enabled.end()) {
            setBtn(all[i], caption->second.asString());
            any = true;
        } else {
            all[i]->setVisible(false);
        }
    }
    // A dictionary that is missing or names no button would leave the player shut in.
    if (!any && btnClose) {
        engine::log("CommonDialog: the dialog has no button; showing the close button");
        setBtn(btnClose, "关闭");
    }
    for (auto* b : all)
        if (b) b->setEnabled(false);
    // A tap in the first 0.3 s (the one that opened the dialog, often) does nothing.
    engine::Node* holder = imgFrame ? static_cast<engine::Node*>(imgFrame.get()) : this;
    holder->runAction(
        engine::Sequence::make(engine::DelayTime::create(0.3f), engine::CallFunc::create([this] {
                                   for (auto* b : buttons())
                                       if (b) b->setEnabled(true);
                               })));
}

void CommonDialog::setBtn(engine::ControlButton* button, const std::string& caption) {
    common::setButtonCaption(button, caption, 0.6f);
}

// Called first by both answers, so that a second tap while the dialog closes cannot charge or
// grant twice.
void CommonDialog::disableAnswerButtons() {
    for (auto* b : {btnYes.get(), btnNo.get(), btnClose.get(), btnYesCenter.get()})
        if (b) b->setEnabled(false);
}

// --- buttons -------------------------------------------------------------------------------

void CommonDialog::onYes(engine::Ref*, engine::ControlEvent) {
    engine::log("CommonDialog::onYes");
    common::Sounds::playSE("ok");
    disableAnswerButtons();
    auto& data = common::DataManager::getInstance();
    // Only a date not yet begun costs money; a resumed one has become KindWantDateResume in
    // setUpDate. The tutorial's first date is charged here too, before its own branch below.
    if (kind == KindWantDate) {
        data.minusMoney(needMoney);
        // The footers on screen show the charge at once (the tutorial's gift dialog stays up).
        engine::NotificationCenter::getInstance().postNotification("footer_set_money");
    }
    if (kind == KindHouseAd) {
        std::string url = stringOf(houseAdEntry, "url");
        if (!url.empty()) Ext::OpenUrl::show(url);
    } else if (kind == KindReviewGrant) {
        // Marked as granted before the money is added; from then on setUpReview offers the plain
        // review dialog. The amount must match the caption there, which promises 50万, that is
        // 500000.
        common::StoredFlags::setReviewGrant(true);
        data.addMoney(500000);
        common::CommFunc::reviewJump();
    } else if (kind == KindReview) {
        common::CommFunc::reviewJump();
    }

    // Tested before setComplete runs, so the gift is given once; later dates go on to the notice.
    if (kind == KindWantDate && !common::TutorialProgress::isComplete()) {
        // The first date ends the tutorial: its gift instead of the notice.
        // The date is paid now but begins only once the gift is closed; marked as begun, a game
        // closed in between offers it again free of charge instead of asking for the price twice.
        int chara = characterEntry.count("id") ? characterEntry.at("id").asInt() : 0;
        data.setStoryPlaying(chara, storyNo, true);
        for (const std::string& item : tutorialGifts()) data.addItemCount(item, 1);
        // The gift is a plain dialog with the key "tutorial", for which setUpByKind adds the
        // reward caption. The items are already counted, so they do not depend on how that dialog
        // is closed.
        if (auto gift = CommonDialogCreator::createLayer("tutorial")) gift->showPriority();
        common::TutorialProgress::setComplete();
        common::CommFunc::loadAd();
        hide();
        // Returns without posting this entry's notice, unlike the path below.
        return;
    }
    // Posted once this dialog is gone, so whatever the notice opens is not hidden behind it.
    std::string notice = stringOf(dialogDictionary, "notice");
    if (notice.empty()) {
        hide();
    } else {
        hide(notice.c_str());
    }
}

// Changes no money, items or flags, and closes without a notice even when the entry has one.
void CommonDialog::onNo(engine::Ref*, engine::ControlEvent) {
    engine::log("CommonDialog::onNo");
    common::Sounds::playSE("cancel");
    disableAnswerButtons();
    hide();
}

// Called by the observer set in onEnter; the object passed along is not used.
void CommonDialog::finishScreenShotSave(engine::Ref*) {
    engine::log("CommonDialog::finishScreenShotSave");
    hide();
}
