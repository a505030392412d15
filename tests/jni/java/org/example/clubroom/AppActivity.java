package org.example.clubroom;

/** The host activity's static side as the game calls it: every method records its call. */
public final class AppActivity {
    private AppActivity() {}

    public static void showAdfurikunIntersAd() { HostRecord.add("showAdfurikunIntersAd"); }
    public static void adfurikunLoadBanner() { HostRecord.add("adfurikunLoadBanner"); }
    public static void showBannerAd() { HostRecord.add("showBannerAd"); }
    public static void hideBannerAd() { HostRecord.add("hideBannerAd"); }
    public static void adfurikunLoadBanner2() { HostRecord.add("adfurikunLoadBanner2"); }
    public static void showBannerAd2() { HostRecord.add("showBannerAd2"); }
    public static void hideBannerAd2() { HostRecord.add("hideBannerAd2"); }

    public static boolean canShowVideo() {
        HostRecord.add("canShowVideo");
        return true;
    }
    public static void showVideo() { HostRecord.add("showVideo"); }

    public static void trackView(String name) { HostRecord.add("trackView", name); }
    public static void trackEvent(String category, String action, String label) {
        HostRecord.add("trackEvent", category, action, label);
    }

    public static void showOpenUrl(String url) { HostRecord.add("showOpenUrl", url); }

    public static void snsPost(String text, String image, String pkg) { HostRecord.add("snsPost", text, image, pkg); }
    public static void showShareDialog(String text, String pkg) { HostRecord.add("showShareDialog", text, pkg); }
    public static void showShareDialogJava(String text) { HostRecord.add("showShareDialogJava", text); }
    public static void showTweetDialog(String text) { HostRecord.add("showTweetDialog", text); }

    public static void showLocalNotification(String message, int delaySeconds, int tag) {
        HostRecord.add("showLocalNotification", message, delaySeconds, tag);
    }
    public static void cancelLocalNotification(int tag) { HostRecord.add("cancelLocalNotification", tag); }

    public static void ReviewGoogleReview() { HostRecord.add("ReviewGoogleReview"); }

    public static native void unityAdsCallBack();
    public static native void postShareNotification();
    public static native void backKeyPressed();

    /** Both callbacks, as the SDKs' listeners would call them. */
    public static void fireCallbacks() {
        unityAdsCallBack();
        postShareNotification();
    }

    /** The back key, as the activity's onBackPressed hands it on (on the UI thread). */
    public static void pressBack() {
        backKeyPressed();
    }

    /** Both callbacks from a Java thread of their own, as SDK listeners often run. */
    public static void fireCallbacksOnThread() throws InterruptedException {
        Thread listener = new Thread(AppActivity::fireCallbacks, "sdk-listener");
        listener.start();
        listener.join();
    }
}
