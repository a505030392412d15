/*
 * Checks the common-dialog and house-ad tables against what the code opens, formats and waits for,
 * and adds what does not fit to the context's report. A root table is wrapped in a TableEntry that
 * carries the report and key path, so problems raised on a child name their place. The dialog
 * check walks the entries first, then compares them with fixed lists of formatted texts and
 * notices. Its last steps ask the CommonDialog layout which selector a button fires, so
 * LayoutRules::checkView, which stores layouts in the context, has to run before it.
 */
#include "Content/DialogRules.h"

#include "Content/TableEntry.h"

namespace content {

namespace {

const char* const DialogTable = "gameInfos/CommonDialog.plist";
const char* const HouseAdTable = "gameInfos/HouseAd.plist";
const char* const HouseAdAtlas = "atlases/houseAd.plist";
// The message for an unknown button in checkCommonDialogs spells these names out again, so a new
// button must be added in both places.
const char* const Buttons[] = {"btnClose", "btnYes", "btnNo", "btnYesCenter"};

// Texts the dialog formats, with the number of strings it passes.
struct FormattedText {
    const char* dialog;
    int strings;
    const char* what;
};
// The count is compared for equality with stringConversions(), so a text with too few conversions
// is reported just like one with too many. The order in "what" tells the author which string fills
// which %s.
const FormattedText FormattedTexts[] = {
    {"wantDate", 2, "the cost, then the name"},
    {"wantDateResume", 1, "the name"},
    {"cantDateNotEnoughMoney", 1, "the cost"},
};

// Notices the screens observe, by the dialog that must send them.
struct Notice {
    const char* dialog;
    const char* notice;
    const char* observer;
};
// The notice need not equal the dialog's name: wantDateResume has to send "wantDate", because the
// same observer starts the date for both. A dialog listed here also has to pass
// checkAnswerButtons.
const Notice Notices[] = {
    {"wantDate", "wantDate", "the club room starts the date on it"},
    {"wantDateResume", "wantDate", "the club room starts the date on it"},
    {"resetCharacter", "resetCharacter", "the club room resets the member on it"},
    {"review_grant", "review_grant", "the menu and the club room thank for the review on it"},
    {"leaveStory", "leaveStory", "the story leaves the date on it"},
    {"quitGame", "quitGame", "the menu quits the game on it"},
};

// The screens act on Yes only, and a dialog claims every touch, so the dialogs they wait on
// need a Yes and a way to decline.
void checkAnswerButtons(const TableEntry& table, const ReadLayout* layout) {
    // An entry that is no dictionary, or has no enableBtn, is passed over, since there are no
    // buttons to judge; the walk over the entries in checkCommonDialogs deals with its shape.
    for (const auto& n : Notices) {
        TableEntry entry = table.child(n.dialog);
        if (!entry.isMap() || !entry.dict("enableBtn", Need::Optional)) continue;
        const engine::ValueMap& buttons = entry.child("enableBtn").map();
        // btnYes counts by its name alone, but btnYesCenter counts only if the layout gives it the
        // selector "onYes". Without a layout it gets the benefit of the doubt, so a layout that
        // could not be read does not add a false problem here.
        bool yes = buttons.count("btnYes") ||
                   (buttons.count("btnYesCenter") && (!layout || layout->selectorOfMember("btnYesCenter") == "onYes"));
        if (!yes) entry.problem("enableBtn", std::string("has no Yes button: ") + n.observer);
        // Either button is enough to decline. A dialog with just btnYes and btnYesCenter is
        // reported, although it passes the test above.
        if (!buttons.count("btnNo") && !buttons.count("btnClose"))
            entry.problem("enableBtn", "has neither btnNo nor btnClose: the player could not decline");
    }
}

}  // namespace

const std::vector<std::string>& DialogRules::codeDialogs() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<std::string> names = {"wantDate",
                                                   "wantDateResume",
                                                   "cantDateNotEnoughMoney",
                                                   "cantDateCleared",
                                                   "resetCharacter",
                                                   "clearBonus",
                                                   "review",
                                                   "review_grant",
                                                   "review_thanks",
                                                   "houseAd",
                                                   "tutorial",
                                                   "screenShotSave",
                                                   "itemTrainingBuySuccess",
                                                   "itemTrainingBuyFailure",
                                                   "itemPresentBuySuccess",
                                                   "itemPresentBuyFailure",
                                                   "itemPresentBuyTutorial",
                                                   "leaveStory",
                                                   "quitGame",
                                                   "jobLocked3",
                                                   "jobLocked4"};
    return names;
}

// Scans from left to right and judges the character after each percent sign. "Pay %s for %s?"
// gives 2, "%s gets 50%% off" gives 1, and "%d" or "50% off" gives -1. Since -1 equals no expected
// count, the caller needs no separate test for a bad format.
int DialogRules::stringConversions(const std::string& format) {
    int strings = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            // Steps over the second percent sign so that it cannot start a conversion: "%%s" is a
            // percent sign followed by a plain s and gives 0.
            ++i;
        } else if (i + 1 < format.size() && format[i + 1] == 's') {
            ++strings;
            ++i;
        } else {
            // A percent sign at the very end of the text lands here too, because both tests above
            // need a following character.
            return -1;
        }
    }
    return strings;
}

void DialogRules::check(ContentContext& context) {
    checkCommonDialogs(context);
    checkHouseAds(context);
}

void DialogRules::checkCommonDialogs(ContentContext& context) {
    const engine::Value* root = context.files.table(DialogTable, engine::Value::Type::Map);
    if (!root) return;
    TableEntry table(context.report, DialogTable, "", *root);
    // Looks from the code to the table; the loop below goes the other way and also checks entries
    // that codeDialogs() does not list.
    for (const auto& name : codeDialogs())
        if (!table.has(name)) table.problem(name, "missing: the game opens this dialog by name");

    for (const auto& [name, v] : table.map()) {
        (void)v;
        // The entry is fetched again through the table instead of using the loop's value, so that
        // its problems carry the dialog's name as their path.
        TableEntry entry = table.child(name);
        if (!entry.isMap()) {
            entry.problem("", "is " + TableEntry::typeName(entry.value()) + ", expected a dictionary");
            continue;
        }
        auto text = entry.string("text");
        // The result is dropped because the call is made for its check alone; the value itself is
        // compared in the Notices loop below.
        entry.string("notice");
        const engine::ValueMap* buttons = entry.dict("enableBtn");
        if (buttons) {
            TableEntry enable = entry.child("enableBtn");
            for (const auto& [button, caption] : *buttons) {
                (void)caption;
                bool known = false;
                for (const char* b : Buttons) known = known || button == b;
                // A name outside the list is reported as such and its caption is not looked at; a
                // known button must have a string as its caption.
                if (!known)
                    enable.problem(button, "is no button of the dialog: " +
                                               listOf({"btnClose", "btnYes", "btnNo", "btnYesCenter"}));
                else
                    enable.string(button);
            }
            // The dialog claims every touch: without a button it can never be closed.
            if (buttons->empty())
                entry.problem("enableBtn", "names no button: the dialog could never be closed");
        }
        // Comes after the button checks, so a dialog without a usable text still has its buttons
        // checked.
        if (!text) continue;
        // Dialogs outside FormattedTexts are not counted, so a lone percent sign in their text is
        // no problem. For wantDate, "Pay %s?" gives 1 where 2 are expected and is reported.
        for (const auto& f : FormattedTexts) {
            if (name != f.dialog) continue;
            int strings = stringConversions(*text);
            if (strings != f.strings)
                entry.problem("text", std::string("is a format given ") + std::to_string(f.strings) +
                                          " text" + (f.strings == 1 ? "" : "s") + " (" + f.what +
                                          "): it must hold exactly " + std::to_string(f.strings) +
                                          " %s and no other % (write %% for a percent sign)");
        }
    }

    // Reads the notice as optional, so a missing one yields no value and this loop speaks up only
    // about a notice that is there but differs.
    for (const auto& n : Notices) {
        TableEntry entry = table.child(n.dialog);
        auto notice = entry.isMap() ? entry.string("notice", Need::Optional) : std::nullopt;
        if (notice && *notice != n.notice)
            entry.problem("notice", "must be " + quote(n.notice) + ": " + n.observer);
    }

    const ReadLayout* dialogLayout = context.layout("CommonDialog");
    checkAnswerButtons(table, dialogLayout);

    // Yes charges the cost even when the money does not reach it; this notice offers no Yes.
    TableEntry poor = table.child("cantDateNotEnoughMoney");
    // Same reading of the two Yes buttons as in checkAnswerButtons, with the opposite aim: there
    // one must exist, here neither may. A centre button with another selector than "onYes" is
    // accepted.
    for (const char* yes : {"btnYes", "btnYesCenter"}) {
        if (!poor.isMap() || engine::valueAt(poor.child("enableBtn").map(), yes).isNull()) continue;
        // The name is wrapped in a std::string so that the characters are compared; comparing the
        // two pointers would not do that.
        bool charges = std::string(yes) == "btnYes" || !dialogLayout || dialogLayout->selectorOfMember(yes) == "onYes";
        if (charges)
            poor.child("enableBtn")
                .problem(yes,
                         "would take the money left although it does not reach the cost: give this notice "
                         "only a close button");
    }
}

void DialogRules::checkHouseAds(ContentContext& context) {
    const engine::Value* root = context.files.table(HouseAdTable, engine::Value::Type::Map);
    if (!root) return;
    TableEntry table(context.report, HouseAdTable, "", *root);
    // The job screen and the house-ad dialog use entry 1.
    if (!table.has("1")) table.problem("1", "missing: the game shows house ad 1");
    for (const auto& [key, v] : table.map()) {
        (void)v;
        TableEntry entry = table.child(key);
        // Anything below 1 is refused, so the key "0" is reported like a word would be.
        if (TableEntry::decimalKey(key) < 1) {
            table.problem(key, "is not a number: house ads are keyed by number");
            continue;
        }
        if (!entry.isMap()) {
            entry.problem("", "is " + TableEntry::typeName(entry.value()) + ", expected a dictionary");
            continue;
        }
        // The frame is looked up only when there is a name to look up, and only in the house-ad
        // atlas; the same picture in another atlas does not count.
        if (auto frame = entry.string("imgFilename"))
            context.files.checkFrame(HouseAdTable, entry.pathOf("imgFilename"), *frame, {HouseAdAtlas});
        entry.string("text");
        if (const engine::ValueMap* texts = entry.dict("texts")) {
            TableEntry byMember = entry.child("texts");
            for (const auto& [id, text] : *texts) {
                (void)text;
                if (TableEntry::decimalKey(id) < 1)
                    byMember.problem(id, "is not a member id: the texts are keyed by member id");
                else
                    byMember.string(id);
            }
        }
        // Called for its check alone: a house ad may leave the url out.
        entry.string("url", Need::Optional);
        // The pictures below belong to entry 1, so the other entries are done here.
        if (key != "1") continue;
        if (auto frame = entry.string("imgTrainingCharaFilename"))
            context.files.checkFrame(HouseAdTable, entry.pathOf("imgTrainingCharaFilename"), *frame,
                                     {HouseAdAtlas});
        if (const engine::ValueMap* visitors = entry.dict("imgTrainingCharaFilenames", Need::Optional)) {
            TableEntry byMember = entry.child("imgTrainingCharaFilenames");
            for (const auto& [id, frame] : *visitors) {
                (void)frame;
                if (TableEntry::decimalKey(id) < 1) {
                    byMember.problem(id, "is not a member id: the visitors are keyed by member id");
                } else if (auto name = byMember.string(id)) {
                    // The path includes the member id, so the report points at the one visitor
                    // whose picture is missing, not at the whole dictionary.
                    context.files.checkFrame(HouseAdTable, byMember.pathOf(id), *name, {HouseAdAtlas});
                }
            }
        }
    }
}

}  // namespace content
