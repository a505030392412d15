package org.example.clubroom;

/** The nend module's static side: every method records its call. */
public final class NendModule {
    private NendModule() {}

    public static void createNADView(String apiKey, String spotId, int x, int y, boolean adjust) {
        HostRecord.add("createNADView", apiKey, spotId, x, y, adjust);
    }
    public static void createNADViewBottom(String apiKey, String spotId, boolean adjust) {
        HostRecord.add("createNADViewBottom", apiKey, spotId, adjust);
    }
    public static void showNADView(String spotId) { HostRecord.add("showNADView", spotId); }
    public static void hideNADView(String spotId) { HostRecord.add("hideNADView", spotId); }
    public static void createNADInterstitial(String apiKey, String spotId) {
        HostRecord.add("createNADInterstitial", apiKey, spotId);
    }
    public static void showNADInterstitialView() { HostRecord.add("showNADInterstitialView"); }
}
