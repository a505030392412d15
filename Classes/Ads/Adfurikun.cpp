/*
 * Forwards banner, full-screen and reward video calls to methods of the host's activity, which
 * take no arguments and, apart from canShowVideo, return nothing.
 */
#include "Ads/Adfurikun.h"

#include "Ext/HostCalls.h"

namespace Ads {

using Ext::callHost;
using Ext::HostClass;

void Adfurikun::showIntersAd() { callHost(HostClass::Activity, "showAdfurikunIntersAd", "()V"); }
// The parameters are left unnamed because the host method takes none; whatever position AdManager
// works out has no effect.
void Adfurikun::loadBanner(float, float) { callHost(HostClass::Activity, "adfurikunLoadBanner", "()V"); }
void Adfurikun::showBanner() { callHost(HostClass::Activity, "showBannerAd", "()V"); }
void Adfurikun::hideBanner() { callHost(HostClass::Activity, "hideBannerAd", "()V"); }
void Adfurikun::loadBanner2(float, float) { callHost(HostClass::Activity, "adfurikunLoadBanner2", "()V"); }
void Adfurikun::showBanner2() { callHost(HostClass::Activity, "showBannerAd2", "()V"); }
void Adfurikun::hideBanner2() { callHost(HostClass::Activity, "hideBannerAd2", "()V"); }

bool MyUnityAds::canShowVideo() { return Ext::callHostBool(HostClass::Activity, "canShowVideo", "()Z"); }
void MyUnityAds::showVideo() { callHost(HostClass::Activity, "showVideo", "()V"); }

}  // namespace Ads
