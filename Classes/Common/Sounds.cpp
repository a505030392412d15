/*
 * Plays music and effects by short name. The name is looked up in a property list, and the path
 * found goes to the audio engine unless DataManager says that kind of sound is off. DataManager
 * also holds the path of the current music, which playBgm() compares with the wanted one and
 * stopBgm() resets. Volumes come from there as well and are scaled to the engine's range.
 */
#include "Common/Sounds.h"

#include "Common/DataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"

namespace common {

namespace {
const char* const kPreloadBgm[] = {"menu", "job_conveni", "job_famires", "job_maguro", "job_tantei"};
const char* const kPreloadSe[] = {"button", "buy_item", "cancel", "cara_select", "dialog_ng",
                                  "dialog", "manekineko", "ok",     "talk",        "tap"};

std::string lookup(const char* section, const std::string& name) {
    auto& files = engine::FileUtils::getInstance();
    if (!files.isFileExist("gameInfos/Sounds.plist")) return "";
    std::shared_ptr<const engine::Value> table = files.readPropertyList("gameInfos/Sounds.plist");
    if (!table) return "";
    const auto& names = engine::valueAt(table->asValueMap(), section).asValueMap();
    const engine::Value& path = engine::valueAt(names, name);
    // A missing file, a null table or an entry that is not a string gives an empty path.
    return path.getType() == engine::Value::Type::String ? path.asString() : "";
}
}  // namespace

std::string Sounds::getBgmPath(const std::string& name) { return lookup("bgm", name); }
std::string Sounds::getSePath(const std::string& name) { return lookup("se", name); }

void Sounds::preload() {
    auto& audio = engine::AudioEngine::getInstance();
    for (const char* name : kPreloadBgm) audio.preloadMusic(getBgmPath(name));
    for (const char* name : kPreloadSe) audio.preloadEffect(getSePath(name));
}

void Sounds::preloadBgm(const std::string& name) { engine::AudioEngine::getInstance().preloadMusic(getBgmPath(name)); }

void Sounds::playBgm(const std::string& name, Repeat repeat) {
    const bool loop = repeat == Repeat::Loop;
    std::string path = getBgmPath(name);
    DataManager& data = DataManager::getInstance();
    // Returns before anything is recorded, so the stored path stays as it was while music is off.
    if (!data.isBgmEnable()) return;
    auto& audio = engine::AudioEngine::getInstance();
    std::string current = data.getPlayingBgmPath().asString();
    // Asking for the track that is already sounding leaves it running from where it is, with its
    // loop mode unchanged.
    if (current != path) {
        // stopBgm() records "stop", which the last line of this method then overwrites with the
        // new path.
        if (audio.isMusicPlaying()) stopBgm();
        audio.playMusic(path, loop);
    } else if (!audio.isMusicPlaying()) {
        // The recorded track is not actually sounding (fresh launch, or stopped by the engine).
        audio.playMusic(path, loop);
    }
    data.setPlayingBgmPath(path.c_str());
}

void Sounds::stopBgm() {
    engine::AudioEngine::getInstance().stopMusic();
    // This marker differs from a track's path, so the next playBgm() treats its track as a new
    // one.
    DataManager::getInstance().setPlayingBgmPath("stop");
}

unsigned Sounds::playSE(const std::string& name) {
    std::string path = getSePath(name);
    // With effects off the caller gets 0 in place of the engine's effect id.
    if (!DataManager::getInstance().isSeEnable()) return 0;
    return engine::AudioEngine::getInstance().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void Sounds::stopAllSe() { engine::AudioEngine::getInstance().stopAllEffects(); }

void Sounds::setSeVolume(float volume) { engine::AudioEngine::getInstance().setEffectsVolume(volume); }

void Sounds::applyVolumes() {
    applyBgmVolume();
    applySeVolume();
}

void Sounds::applyBgmVolume() {
    const float percent = static_cast<float>(DataManager::getInstance().getBgmVolume());
    // Both casts keep the division in floating point: half of FullVolume gives 0.5, where whole
    // numbers would give 0.
    engine::AudioEngine::getInstance().setMusicVolume(percent / static_cast<float>(DataManager::FullVolume));
}

void Sounds::applySeVolume() {
    const float percent = static_cast<float>(DataManager::getInstance().getSeVolume());
    setSeVolume(percent / static_cast<float>(DataManager::FullVolume));
}

}  // namespace common
