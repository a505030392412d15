/*
 * Passes sharing, notification and review requests to methods of the host activity through
 * callHost, keeping no state of its own. The three per-network dialogs go through snsPost and
 * differ in the package string they add. The other methods name their own host method, and each
 * signature string has to match the arguments beside it in number, type and order.
 */
#include "Ext/SnsShare.h"

#include "Ext/HostCalls.h"

namespace Ext {

namespace {
constexpr const char* kSnsPostSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
void snsPost(const std::string& text, const std::string& image, const char* package) {
    callHost(HostClass::Activity, "snsPost", kSnsPostSignature, {text, image, std::string(package)});
}
}  // namespace

void SnsShare::showTweetDialog(const std::string& text, const std::string& image) {
    snsPost(text, image, "com.twitter");
}
void SnsShare::showFbDialog(const std::string& text, const std::string& image) {
    snsPost(text, image, "com.facebook.katana");
}
void SnsShare::showLineDialog(const std::string& text, const std::string& image) {
    snsPost(text, image, "line.android");
}

void SnsShare::showShareDialog(const std::string& text, int kind) {
    // Kind 1 picks facebook; 0 and any other number give twitter.
    std::string package = kind == 1 ? "facebook.katana" : "twitter.android";
    callHost(HostClass::Activity, "showShareDialog", "(Ljava/lang/String;Ljava/lang/String;)V", {text, package});
}

void SnsShare::showShareDialog(const std::string& text) {
    callHost(HostClass::Activity, "showShareDialogJava", "(Ljava/lang/String;)V", {text});
}

void AppTweet::showTweetDialog(const std::string& text) {
    callHost(HostClass::Activity, "showTweetDialog", "(Ljava/lang/String;)V", {text});
}

// The delay goes before the tag; both are ints, so the signature would not reveal a swap.
void LocalNotification::show(const std::string& message, int delaySeconds, int tag) {
    callHost(HostClass::Activity, "showLocalNotification", "(Ljava/lang/String;II)V", {message, delaySeconds, tag});
}

void LocalNotification::cancel(int tag) { callHost(HostClass::Activity, "cancelLocalNotification", "(I)V", {tag}); }

void Review::popupShow() { callHost(HostClass::Activity, "ReviewGoogleReview", "()V"); }

}  // namespace Ext
