#pragma once

#include <string>

namespace Ext {

// Share dialogs of the host. The dialog form answers through the host's share callback.
class SnsShare {
public:
    static void showTweetDialog(const std::string& text, const std::string& image);
    static void showFbDialog(const std::string& text, const std::string& image);
    static void showLineDialog(const std::string& text, const std::string& image);
    // kind 0: twitter, 1: facebook.
    static void showShareDialog(const std::string& text, int kind);
    // The one-argument form the host also offers.
    static void showShareDialog(const std::string& text);
};

// Host features the game does not call, kept so that the bridge is complete.
class AppTweet {
public:
    static void showTweetDialog(const std::string& text);
};

class LocalNotification {
public:
    static void show(const std::string& message, int delaySeconds, int tag);
    static void cancel(int tag);
};

class Review {
public:
    static void popupShow();
};

}  // namespace Ext
