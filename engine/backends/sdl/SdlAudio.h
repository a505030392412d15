#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

// Audio through SDL_mixer: the music channel plays one Mix_Music, effects play on a pool of
// mixing channels. Paths are content names resolved through FileUtils; loaded sounds are cached
// by name, so a preload makes the first play instant. Pitch is not supported by SDL_mixer and
// is ignored. Without an audio device the engine stays silent but keeps its state (what plays,
// the volumes), so the game behaves the same.
//
// The device may be opened later than the engine is made: opening it takes from 20 ms to over
// 100 ms (an absent sound card), which the first frame should not wait for. Until then effects
// are silent, preloads wait, and the music asked for starts once the device is open.
class SdlAudio : public AudioEngine {
public:
    static constexpr int EffectChannels = 16;
    enum class Device { OpenNow, OpenLater };

    explicit SdlAudio(Device device = Device::OpenNow);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device (once; later calls do nothing); false when there is none.
    bool openDevice();
    // False when no audio device is open.
    bool isDeviceOpen() const { return open_; }

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }
    // True while the effect with this id is still sounding.
    bool isEffectPlaying(unsigned id) const;

private:
    _Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    void applyChannelVolume(int channel);

    bool open_ = false;
    bool tried_ = false;  // openDevice has run
    // What to load once the device opens.
    std::vector<std::string> musicPreloads_, effectPreloads_;
    bool musicLoops_ = false;
    std::unordered_map<std::string, _Mix_Music*> musics_;  // null: could not be loaded
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::string musicPath_;
    bool musicWanted_ = false;  // what a silent engine reports as playing
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::vector<unsigned> channelIds_ = std::vector<unsigned>(EffectChannels, 0);
    std::vector<float> channelGain_ = std::vector<float>(EffectChannels, 1.0f);
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
