package org.example.clubroom;

/** An older host: no video methods but an int-returning canShowVideo, which the game must not call. */
public final class LegacyActivity {
    private LegacyActivity() {}

    public static int canShowVideo() {
        HostRecord.add("canShowVideo(int)");
        return 1;
    }
    public static void trackView(String name) { HostRecord.add("trackView", name); }
}
