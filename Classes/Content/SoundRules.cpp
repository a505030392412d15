/*
 * Checks the sound table against the names the code plays by itself. check runs the same steps for
 * music and for sound effects: it stores each listed name in the context, looks for its audio
 * file, then reports each name of the code's own list that the group lacks. The two lists must be
 * kept in step with the code that plays sounds by name.
 */
#include "Content/SoundRules.h"

#include "Content/TableEntry.h"

namespace content {

const std::vector<std::string>& SoundRules::codeMusic() {
    static const std::vector<std::string> names = {"menu",       "job_conveni", "job_famires",
                                                   "job_maguro", "job_tantei",  "job_fever"};
    return names;
}

const std::vector<std::string>& SoundRules::codeEffects() {
    static const std::vector<std::string> names = {
        "button",       "buy_item", "cancel",     "cara_select", "dialog_ng",     "dialog",
        "manekineko",   "ok",       "talk",       "tap",         "choice_dialog", "heart_success",
        "heart_damage", "lvup",     "bite_money", "training_tap"};
    return names;
}

void SoundRules::check(ContentContext& context) {
    const std::string file = ContentContext::SoundsTable;
    const engine::Value* root = context.files.table(file, engine::Value::Type::Map);
    if (!root) return;
    TableEntry table(context.report, file, "", *root);
    struct Kind {
        const char* key;
        std::set<std::string>& names;
        const std::vector<std::string>& code;
        const char* what;
    };
    for (const Kind& kind : {Kind{"bgm", context.bgmNames, codeMusic(), "music"},
                             Kind{"se", context.seNames, codeEffects(), "sound effect"}}) {
        const engine::ValueMap* sounds = table.dict(kind.key);
        if (!sounds) continue;
        TableEntry group = table.child(kind.key);
        for (const auto& [name, v] : *sounds) {
            (void)v;
            // Stored before the path is read, so a name with a bad path still counts as listed.
            kind.names.insert(name);
            if (auto path = group.string(name))
                context.files.checkFile(file, group.pathOf(name), *path, "sound file");
        }
        for (const auto& name : kind.code)
            if (!sounds->count(name))
                group.problem(name, std::string("missing: the game plays this ") + kind.what + " by name");
    }
    // Reached even when one or both groups could not be read; only an unreadable root leaves the
    // flag untouched.
    context.soundsRead = true;
}

}  // namespace content
