#pragma once

#include <string>
#include <vector>

#include "Content/ContentContext.h"

namespace content {

// "gameInfos/CommonDialog.plist" and "gameInfos/HouseAd.plist": every dialog the code opens,
// each with its text, buttons and notice; the texts passed through a format with exactly the
// "%s" they are given; the notices the screens wait for; the house ads' pictures.
class DialogRules {
public:
    static void check(ContentContext& context);

    static void checkCommonDialogs(ContentContext& context);
    static void checkHouseAds(ContentContext& context);

    // The dialogs the code opens by name.
    static const std::vector<std::string>& codeDialogs();
    // The number of "%s" in a printf format, or -1 when it holds any other conversion ("%%"
    // is a plain percent sign).
    static int stringConversions(const std::string& format);
};

}  // namespace content
