package org.example.clubroom;

/** A host whose methods fail the way SDK code does: throwing, or answering null. */
public final class ThrowingActivity {
    private ThrowingActivity() {}

    public static void trackView(String name) {
        HostRecord.add("trackView", name);
        throw new IllegalStateException("boom");
    }
    public static boolean canShowVideo() { throw new IllegalStateException("no video SDK"); }
    public static String getVersionNo() { return null; }
    public static String getUniqueId() { throw new SecurityException("no device id permission"); }
}
