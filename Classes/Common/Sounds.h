#pragma once

#include <string>

namespace common {

// Music and effects by logical name. Names map to files through "gameInfos/Sounds.plist"
// (parsed once, read again when the file changes); the player's switches and the playing track
// are in the store.
class Sounds {
public:
    static void preload();
    static std::string getBgmPath(const std::string& name);
    static std::string getSePath(const std::string& name);
    static void preloadBgm(const std::string& name);
    enum class Repeat { Once, Loop };
    static void playBgm(const std::string& name, Repeat repeat);
    static void stopBgm();
    static unsigned playSE(const std::string& name);
    static void stopAllSe();
    static void setSeVolume(float volume);
    // Set the music and effect volumes from the stored settings (0..100 %); the on/off
    // switches stay mutes on top of them.
    static void applyVolumes();
    static void applyBgmVolume();
    static void applySeVolume();
};

}  // namespace common
