#include "Content/ContentChecker.h"

#include "Content/ContentContext.h"
#include "Content/LayoutRules.h"
#include "Content/SoundRules.h"

namespace content {

ContentReport ContentChecker::run() {
    return run(common::ViewRegistry::all());
}

ContentReport ContentChecker::run(const std::vector<common::ViewInfo>& views) {
    ContentReport report;
    ContentFiles files(report);
    ContentContext context(report, files);
    // Sounds and layouts first: the tables and stories name sounds and timelines, buttons and
    // tags of the layouts.
    SoundRules::check(context);
    LayoutRules::check(context, views);
    return report;
}

}  // namespace content
