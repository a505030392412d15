#include "Content/TrainingRules.h"

#include <set>

#include "Content/TableEntry.h"
#include "Dialog/CommonDialog.h"

namespace content {

namespace {

const char* const PlaceTable = "gameInfos/Training.plist";
const char* const ItemTable = "gameInfos/Item.plist";
const char* const ShopAtlas = "atlases/Shop/shop.plist";
constexpr int Places = 4;
constexpr int Members = 5;
// Customers walk between customerMinY and (screen height - customerMaxY); the shortest screen
// the game fits leaves this much for both margins.
constexpr int WalkMargins = 780;

void checkLevels(ContentContext& context, const TableEntry& place, const std::string& atlas) {
    const engine::ValueMap* levels = place.dict("levels");
    if (!levels) return;
    TableEntry table = place.child("levels");
    std::vector<int> numbers = table.numbered(*levels, "the levels");
    if (numbers.empty()) place.problem("levels", "has no level: a place starts at level 1");
    for (int n : numbers) {
        TableEntry level = table.child(std::to_string(n));
        if (!level.isMap()) {
            level.problem("", "is " + TableEntry::typeName(level.value()) + ", expected a dictionary");
            continue;
        }
        if (auto frame = level.string("imgPath"))
            context.files.checkFrame(PlaceTable, level.pathOf("imgPath"), *frame, {atlas});
        level.string("name");
        level.integer("point");
        auto need = level.integer("levelUpExp");
        if (!need) continue;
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
    std::vector<int> places = table.numbered(table.map(), "the places");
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
        std::vector<std::string> atlases;
        if (atlas) atlases.push_back(*atlas);
        if (auto bg = place.string("imgBgPath"))
            context.files.checkFile(PlaceTable, place.pathOf("imgBgPath"), *bg, "picture");
        place.number("charaPosX");
        place.number("charaPosY");
        for (const char* key : {"imgCustomerPath", "customerSerifPath"})
            if (auto frame = place.string(key))
                context.files.checkFrame(PlaceTable, place.pathOf(key), *frame, atlases);
        auto maxY = place.integer("customerMaxY");
        auto minY = place.integer("customerMinY");
        if (maxY && minY && *maxY + *minY >= WalkMargins)
            place.problem("customerMaxY", "plus customerMinY is " + std::to_string(*maxY + *minY) +
                                              ": keep the sum under " + std::to_string(WalkMargins) +
                                              " so customers have room to walk on the shortest screen");
        if (auto bgm = place.string("bgm")) context.checkBgm(PlaceTable, place.pathOf("bgm"), *bgm);
        if (place.dict("imgOption", Need::Optional)) {
            TableEntry option = place.child("imgOption");
            if (auto frame = option.string("imgOptionPath"))
                context.files.checkFrame(PlaceTable, option.pathOf("imgOptionPath"), *frame, atlases);
            option.number("x");
            option.number("y");
        }
        if (atlas) checkLevels(context, place, *atlas);
    }
}

void TrainingRules::checkItems(ContentContext& context) {
    const engine::Value* root = context.files.table(ItemTable, engine::Value::Type::Vector);
    if (!root) return;
    TableEntry table(context.report, ItemTable, "", *root);
    const engine::ValueVector& items = root->asValueVector();
    if (items.empty()) table.problem("", "has no item: the job screen's badge counts the first one");
    std::set<std::string> keys;
    for (size_t i = 0; i < items.size(); ++i) {
        TableEntry item(context.report, ItemTable, std::to_string(i), items[i]);
        if (!item.isMap()) {
            item.problem("", "is " + TableEntry::typeName(item.value()) + ", expected a dictionary");
            continue;
        }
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
        item.integer("price");
        item.integer("needPoint");
        if (auto se = item.string("se", Need::Optional)) context.checkSe(ItemTable, item.pathOf("se"), *se);
        auto type = item.string("itemType");
        if (!type) continue;
        if (*type == "training") continue;
        if (*type != "present") {
            item.problem("itemType", "is " + quote(*type) + ": expected \"training\" or \"present\"");
            continue;
        }
        const engine::Value* stock = item.find("stock");
        if (!stock)
            item.problem("stock", "missing: a present has \"infinite\" or its restock wait in seconds");
        else if (stock->getType() == engine::Value::Type::String && stock->asString() != "infinite")
            item.problem("stock",
                         "is " + quote(stock->asString()) + ": expected \"infinite\" or a whole number");
        else if (stock->getType() != engine::Value::Type::String)
            item.integer("stock");
        if (item.dict("characterEffect")) {
            TableEntry effect = item.child("characterEffect");
            for (int id = 1; id <= Members; ++id) effect.integer(std::to_string(id));
        }
    }
    for (const auto& key : codeItems())
        if (!keys.count(key)) table.problem("", "has no item " + quote(key) + ", which the tutorial gives");
}

}  // namespace content
