package org.example.clubroom;

import java.util.ArrayList;
import java.util.List;

/** What the host classes were asked, one "name|arg1|arg2…" line per call, for the native test to read. */
public final class HostRecord {
    private static final List<String> calls = new ArrayList<>();

    private HostRecord() {}

    public static synchronized void add(String name, Object... args) {
        StringBuilder line = new StringBuilder(name);
        for (Object arg : args) line.append('|').append(arg);
        calls.add(line.toString());
    }

    /** The lines recorded since the last take, oldest first. */
    public static synchronized String[] take() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }
}
