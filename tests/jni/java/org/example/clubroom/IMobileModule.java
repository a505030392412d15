package org.example.clubroom;

/** The i-mobile module's static side: every method records its call; shown banners get view ids 7 and 8. */
public final class IMobileModule {
    private IMobileModule() {}

    public static void registerSpotInline(String publisherId, String mediaId, String spotId) {
        HostRecord.add("registerSpotInline", publisherId, mediaId, spotId);
    }
    public static void registerSpotFullScreen(String publisherId, String mediaId, String spotId) {
        HostRecord.add("registerSpotFullScreen", publisherId, mediaId, spotId);
    }
    public static String showInline(String spotId, int adType, int x, int y, boolean adjust) {
        HostRecord.add("showInline", spotId, adType, x, y, adjust);
        return "7";
    }
    public static String showAligned(String spotId, int adType, int horizontal, int vertical, boolean adjust) {
        HostRecord.add("showAligned", spotId, adType, horizontal, vertical, adjust);
        return "8";
    }
    public static void showFullScreen(String spotId) { HostRecord.add("showFullScreen", spotId); }
    public static void setVisibility(int viewId, boolean visible) { HostRecord.add("setVisibility", viewId, visible); }
}
