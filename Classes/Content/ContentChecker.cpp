/*
 * Runs the rule groups in a fixed order over one shared context and returns the report they
 * filled. The context carries sound names, layouts and cached files from earlier groups to later
 * ones, so a group must run after those whose results it reads.
 */
#include "Content/ContentChecker.h"

#include "Content/CharacterRules.h"
#include "Content/CodeAssetRules.h"
#include "Content/ContentContext.h"
#include "Content/DialogRules.h"
#include "Content/HubRules.h"
#include "Content/LayoutContractRules.h"
#include "Content/LayoutRules.h"
#include "Content/SoundRules.h"
#include "Content/StoryRules.h"
#include "Content/TrainingRules.h"

namespace content {

ContentReport ContentChecker::run() {
    return run(common::ViewRegistry::all());
}

ContentReport ContentChecker::run(const std::vector<common::ViewInfo>& views) {
    // Declared first because files and context both work on this same report.
    ContentReport report;
    ContentFiles files(report);
    ContentContext context(report, files);
    // Sounds and layouts first: the tables and stories name sounds and timelines, buttons and
    // tags of the layouts.
    SoundRules::check(context);
    LayoutRules::check(context, views);
    LayoutContractRules::check(context);
    CodeAssetRules::check(context);
    HubRules::check(context);
    DialogRules::check(context);
    TrainingRules::check(context);
    CharacterRules::check(context);
    StoryRules::check(context);
    return report;
}

}  // namespace content
