#pragma once

#include <string>

namespace common {

// What the game shares: the one message every share button posts, and the screenshot share.
class ShareText {
public:
    // The one template every share uses, with the game's title from the settings; it keeps two
    // "%s" for the download line and an empty second argument.
    static std::string commonTemplate();
    // The template filled in: the first "%s" becomes the download line, the second nothing.
    static std::string message(const std::string& shareTemplate);
    // Captures the screen after this frame, then opens the host's share sheet with the message.
    static void shareScreenShot();
};

}  // namespace common
