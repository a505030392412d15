package jp.ravu.Pellora;

import org.example.clubroom.HostRecord;

/** The ad-configuration helper's static side. */
public final class Pellora {
    private Pellora() {}

    public static String getVersionNo() {
        HostRecord.add("getVersionNo");
        return "1.0.7";
    }
    public static String getUniqueId() {
        HostRecord.add("getUniqueId");
        return "设备-\uD83D\uDE00-42";
    }
}
