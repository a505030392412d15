/*
 * Checks the table of places and the table of items, going on after a mistake so that one run can
 * report several. check runs checkPlaces and then checkItems; each gets its table from
 * context.files, gives up when that is null, and wraps the root in a TableEntry whose paths name
 * the faulty key. checkPlaces hands each place that names an atlas to checkLevels. checkItems
 * gathers the item keys on its way and finally compares them with the gifts listed by
 * CommonDialog, so that table and code cannot drift apart unnoticed.
 */
#include "Content/TrainingRules.h"

#include <optional>
#include <set>

#include "Content/TableEntry.h"
#include "Dialog/CommonDialog.h"

namespace content {

namespace {

const char* const PlaceTable = "gameInfos/Training.plist";
const char* const ItemTable = "gameInfos/Item.plist";
const char* const ShopAtlas = "atlases/Shop/shop.plist";
// Places 1 to 4 must exist; a higher number is allowed and is checked like the others.
constexpr int Places = 4;
// The member ids 1 to 5 are the keys each present lists under "characterEffect".
constexpr int Members = 5;
// Customers walk between customerMinY and (screen height - customerMaxY); the shortest screen
// the game fits leaves this much for both margins.
constexpr int WalkMargins = 780;
// The design space the places are drawn in.
constexpr double ScreenWidth = 640;
constexpr double ScreenHeight = 1136;
// Upper ends far above what the economy uses, so only a slip of the keyboard passes them: money
// per customer and experience per level, money prices, coin prices, a restock wait (30 days)
// and the closeness a present gives or takes.
constexpr int MaxPay = 1000000;
constexpr int MaxLevelExperience = 1000000;
constexpr int MaxPrice = 100000000;
constexpr int MaxCoinPrice = 100000;
// Comes to 2592000 seconds.
constexpr int MaxRestockSeconds = 30 * 24 * 60 * 60;
constexpr int MaxClosenessChange = 100;

// Goes through the levels in ascending order, comparing each level's pay with the one before it.
// The frames of the levels are looked up in the atlas passed in, which is the place's own "plist".
void checkLevels(ContentContext& context, const TableEntry& place, const std::string& atlas) {
    const engine::ValueMap* levels = place.dict("levels");
    if (!levels) return;
    TableEntry table = place.child("levels");
    std::vector<int> numbers = table.numbered(*levels, "the levels");
    // With no numbers the loop does not run, so numbers.back() inside it always has an element to
    // read.
    if (numbers.empty()) place.problem("levels", "has no level: a place starts at level 1");
    // Empty means there is nothing to compare with, as on the first level.
    std::optional<int> previousPay;
    int previousLevel = 0;
    for (int n : numbers) {
        TableEntry level = table.child(std::to_string(n));
        if (!level.isMap()) {
            level.problem("", "is " + TableEntry::typeName(level.value()) + ", expected a dictionary");
            // A skipped level leaves previousPay alone, so the next level is compared with the
            // last one that was a dictionary.
            continue;
        }
        if (auto frame = level.string("imgPath"))
            context.files.checkFrame(PlaceTable, level.pathOf("imgPath"), *frame, {atlas});
        level.string("name");
        auto pay = level.integerIn("point", 0, MaxPay, "money per customer");
        // If level 2 pays 100 and level 3 pays 80, level 3 is reported; equal pay passes.
        if (pay && previousPay && *pay < *previousPay)
            level.problem("point", "is " + std::to_string(*pay) + ", less than level " +
                                       std::to_string(previousLevel) + "'s " + std::to_string(*previousPay) +
                                       ": a level-up would lower the pay");
        // Stored even when empty: after a level whose pay was missing or out of range, the next
        // level is not compared.
        previousPay = pay;
        previousLevel = n;
        auto need = level.integerIn("levelUpExp", 0, MaxLevelExperience, "experience to leave the level");
        if (!need) continue;
        // The last level is the highest number present. With levels 1 to 3, levels 1 and 2 need at
        // least 1 and level 3 needs 0, which is why the range check above lets 0 through for all
        // of them.
        const bool last = n == numbers.back();
        if (!last && *need < 1)
            level.problem("levelUpExp", "is " + std::to_string(*need) +
                                            ": only the last level may be the top "
                                            "(below 1), else the next tap levels up at once");
        if (last && *need >= 1)
            level.problem("levelUpExp", "is " + std::to_string(*need) +
                                            " on the last level: the top level has 0, "
                                            "so its bar reads -MAX-");
    }
}

}  // namespace

// The items the code hands out by name: the tutorial's gift.
const std::vector<std::string>& TrainingRules::codeItems() { return CommonDialog::tutorialGifts(); }

void TrainingRules::check(ContentContext& context) {
    checkPlaces(context);
    checkItems(context);
}

void TrainingRules::checkPlaces(ContentContext& context) {
    const engine::Value* root = context.files.table(PlaceTable, engine::Value::Type::Map);
    if (!root) return;
    TableEntry table(context.report, PlaceTable, "", *root);
    // Reports the gaps below the highest number and returns what is there, which the two loops
    // below rely on.
    std::vector<int> places = table.numbered(table.map(), "the places");
    // Adds the places beyond the highest number, which numbered cannot know about, without
    // reporting a gap twice. With places 1 and 3, numbered reports 2 and this loop reports 4; with
    // no places at all this loop reports 1 to 4.
    for (int n = 1; n <= Places; ++n)
        if (!table.has(std::to_string(n)) && (places.empty() || n > places.back()))
            table.problem(std::to_string(n), "missing: the menu opens places 1 to 4");
    for (int n : places) {
        TableEntry place = table.child(std::to_string(n));
        if (!place.isMap()) {
            place.problem("", "is " + TableEntry::typeName(place.value()) + ", expected a dictionary");
            continue;
        }
        place.string("name");
        auto atlas = place.string("plist");
        if (atlas) context.files.checkAtlas(PlaceTable, place.pathOf("plist"), *atlas);
        // Holds the place's own atlas, or nothing when "plist" is missing or is no text.
        std::vector<std::string> atlases;
        if (atlas) atlases.push_back(*atlas);
        if (auto bg = place.string("imgBgPath"))
            context.files.checkFile(PlaceTable, place.pathOf("imgBgPath"), *bg, "picture");
        place.numberIn("charaPosX", 0, ScreenWidth, "a point of the 640-wide screen");
        place.numberIn("charaPosY", 0, ScreenHeight, "a height in the 1136-high screen");
        for (const char* key : {"imgCustomerPath", "customerSerifPath"})
            if (auto frame = place.string(key))
                context.files.checkFrame(PlaceTable, place.pathOf(key), *frame, atlases);
        // The customers' looks, one picked for each customer; "imgCustomerPath" alone also works.
        if (const engine::ValueVector* looks = place.array("imgCustomerPaths", Need::Optional)) {
            if (looks->empty()) place.problem("imgCustomerPaths", "is empty: list a frame, or leave the key out");
            for (size_t i = 0; i < looks->size(); ++i) {
                // The path of an element ends in its zero-based index, for example
                // "1/imgCustomerPaths/0".
                TableEntry look = place.element(*looks, i, "imgCustomerPaths");
                if (look.value().getType() != engine::Value::Type::String)
                    look.problem("", "is " + TableEntry::typeName(look.value()) + ", expected a frame name");
                else
                    context.files.checkFrame(PlaceTable, look.path(), look.value().asString(), atlases);
            }
        }
        auto maxY = place.integerIn("customerMaxY", 0, WalkMargins, "a margin from the top of the screen");
        auto minY = place.integerIn("customerMinY", 0, WalkMargins, "a margin from the bottom of the screen");
        // Each margin may pass its own check while the two together leave no room: 400 and 380
        // make 780 and are reported, 400 and 379 pass. When either value is unusable the sum is
        // not judged.
        if (maxY && minY && *maxY + *minY >= WalkMargins)
            place.problem("customerMaxY", "plus customerMinY is " + std::to_string(*maxY + *minY) +
                                              ": keep the sum under " + std::to_string(WalkMargins) +
                                              " so customers have room to walk on the shortest screen");
        if (auto bgm = place.string("bgm")) context.checkBgm(PlaceTable, place.pathOf("bgm"), *bgm);
        // The picture is optional as a whole, but once it is there its frame, x and y are
        // required.
        if (place.dict("imgOption", Need::Optional)) {
            TableEntry option = place.child("imgOption");
            if (auto frame = option.string("imgOptionPath"))
                context.files.checkFrame(PlaceTable, option.pathOf("imgOptionPath"), *frame, atlases);
            option.numberIn("x", 0, ScreenWidth, "a point of the 640-wide screen");
            option.numberIn("y", 0, ScreenHeight, "a height in the 1136-high screen");
        }
        // The frames of the levels need an atlas to be looked up in, so without its name the
        // levels are not checked at all.
        if (atlas) checkLevels(context, place, *atlas);
    }
}

void TrainingRules::checkItems(ContentContext& context) {
    const engine::Value* root = context.files.table(ItemTable, engine::Value::Type::Vector);
    if (!root) return;
    TableEntry table(context.report, ItemTable, "", *root);
    const engine::ValueVector& items = root->asValueVector();
    // The check goes on after this, so an empty table also gets a report for each tutorial gift at
    // the end.
    if (items.empty()) table.problem("", "has no item: the job screen's badge counts the first one");
    std::set<std::string> keys;
    for (size_t i = 0; i < items.size(); ++i) {
        // Items are an array, so the path of a problem starts with the zero-based index, as in
        // "0/price".
        TableEntry item(context.report, ItemTable, std::to_string(i), items[i]);
        if (!item.isMap()) {
            item.problem("", "is " + TableEntry::typeName(item.value()) + ", expected a dictionary");
            continue;
        }
        // insert gives false in second when the key is already in the set, so the later of two
        // equal keys is the one reported.
        if (auto key = item.string("key"))
            if (!keys.insert(*key).second)
                item.problem("key",
                             quote(*key) + " is taken by an earlier item: stored counts are kept by key");
        item.string("name");
        item.string("description");
        if (auto frame = item.string("imgPath"))
            context.files.checkFrame(ItemTable, item.pathOf("imgPath"), *frame, {ShopAtlas});
        if (auto picture = item.string("imgDialogPath"))
            context.files.checkFile(ItemTable, item.pathOf("imgDialogPath"), *picture, "picture");
        item.integerIn("price", 0, MaxPrice, "money paid for it; a negative price would pay the player");
        item.integerIn("needPoint", 0, MaxCoinPrice, "coins paid for it; a negative price would pay the player");
        if (auto se = item.string("se", Need::Optional)) context.checkSe(ItemTable, item.pathOf("se"), *se);
        auto type = item.string("itemType");
        if (!type) continue;
        // A training item needs neither "stock" nor "characterEffect", which are checked below for
        // presents.
        if (*type == "training") continue;
        if (*type != "present") {
            item.problem("itemType", "is " + quote(*type) + ": expected \"training\" or \"present\"");
            continue;
        }
        // Read without a typed getter because two types are valid here: the text "infinite" and a
        // whole number. The text "3600" is reported, the number 3600 passes, and any type other
        // than text goes to integerIn, which reports what is no whole number.
        const engine::Value* stock = item.find("stock");
        if (!stock)
            item.problem("stock", "missing: a present has \"infinite\" or its restock wait in seconds");
        else if (stock->getType() == engine::Value::Type::String && stock->asString() != "infinite")
            item.problem("stock",
                         "is " + quote(stock->asString()) + ": expected \"infinite\" or a whole number");
        else if (stock->getType() != engine::Value::Type::String)
            item.integerIn("stock", 0, MaxRestockSeconds, "seconds until it can be bought again");
        // The effect is required for a present, and so is a number for each of the five members,
        // even where it is 0.
        if (item.dict("characterEffect")) {
            TableEntry effect = item.child("characterEffect");
            for (int id = 1; id <= Members; ++id)
                effect.integerIn(std::to_string(id), -MaxClosenessChange, MaxClosenessChange,
                                 "closeness gained, which runs 0 to 100");
        }
    }
    // Uses the same list that CommonDialog hands out, so a gift added there is checked here
    // without a change.
    for (const auto& key : codeItems())
        if (!keys.count(key)) table.problem("", "has no item " + quote(key) + ", which the tutorial gives");
}

}  // namespace content
