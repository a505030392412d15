/*
 * Passes nend and i-mobile requests on to host-side Java methods, each named by a string together
 * with its JNI signature. The argument list has to match that signature in number, order and type,
 * since the compiler cannot check one against the other. Nothing is kept here; callers hold the
 * spot ids and the view ids that the inline show calls return.
 */
#include "Ads/AdModules.h"

#include <string>

#include "Ext/HostCalls.h"
#include "engine/scene/Director.h"

namespace Ads {

using Ext::callHost;
using Ext::HostClass;

void NendModule::createNADView(const std::string& key, const std::string& spot, engine::Vec2 p, bool adjust) {
    // The two I's in the signature take the position as whole numbers, so the casts drop fractions
    // (192.7 becomes 192), and Z takes the flag as 1 or 0.
    callHost(HostClass::Nend, "createNADView", "(Ljava/lang/String;Ljava/lang/String;IIZ)V",
             {key, spot, static_cast<int>(p.x), static_cast<int>(p.y), adjust ? 1 : 0});
}
void NendModule::createNADViewBottom(const std::string& key, const std::string& spot, bool adjust) {
    callHost(HostClass::Nend, "createNADViewBottom", "(Ljava/lang/String;Ljava/lang/String;Z)V",
             {key, spot, adjust ? 1 : 0});
}
void NendModule::showNADView(const std::string& spot) {
    callHost(HostClass::Nend, "showNADView", "(Ljava/lang/String;)V", {spot});
}
void NendModule::hideNADView(const std::string& spot) {
    callHost(HostClass::Nend, "hideNADView", "(Ljava/lang/String;)V", {spot});
}

void NendInterstitialModule::createNADInterstitial(const std::string& key, const std::string& spot) {
    callHost(HostClass::Nend, "createNADInterstitial", "(Ljava/lang/String;Ljava/lang/String;)V", {key, spot});
}
void NendInterstitialModule::showNADInterstitialView() {
    callHost(HostClass::Nend, "showNADInterstitialView", "()V");
}

void IMobileModule::registerSpotInline(const std::string& pub, const std::string& media, const std::string& spot) {
    callHost(HostClass::IMobile, "registerSpotInline", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {pub, media, spot});
}
void IMobileModule::registerSpotFullScreen(const std::string& pub, const std::string& media,
                                           const std::string& spot) {
    callHost(HostClass::IMobile, "registerSpotFullScreen",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {pub, media, spot});
}
// The host answers with the view id as text. atoi reads its leading digits, so "12" gives 12,
// while empty or non-numeric text gives 0, which the caller cannot tell from an id of 0.
int IMobileModule::show(const std::string& spot, int adType, float x, float y, bool adjust) {
    std::string id = Ext::callHostString(HostClass::IMobile, "showInline", "(Ljava/lang/String;IIIZ)Ljava/lang/String;",
                                         {spot, adType, static_cast<int>(x), static_cast<int>(y), adjust ? 1 : 0});
    return std::atoi(id.c_str());
}
// Differs from the overload above in its int arguments alone: a call with 0.0f goes there, one
// with plain integers comes here.
int IMobileModule::show(const std::string& spot, int adType, int h, int v, bool adjust) {
    std::string id = Ext::callHostString(HostClass::IMobile, "showAligned",
                                         "(Ljava/lang/String;IIIZ)Ljava/lang/String;", {spot, adType, h, v, adjust ? 1 : 0});
    return std::atoi(id.c_str());
}
void IMobileModule::show(const std::string& spot) {
    callHost(HostClass::IMobile, "showFullScreen", "(Ljava/lang/String;)V", {spot});
}
void IMobileModule::setVisibility(int viewId, bool visible) {
    callHost(HostClass::IMobile, "setVisibility", "(IZ)V", {viewId, visible ? 1 : 0});
}
float IMobileModule::getDisplayHeight() { return engine::Director::getInstance().getFrameSize().height; }

}  // namespace Ads
