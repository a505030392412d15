#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

// One call made to a RecordingAudio. Fields a call does not take keep their defaults.
struct AudioCall {
    std::string name;  // the method called: "playMusic", "playEffect", "stopAllEffects", ...
    std::string path;
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 0.0f;    // set*Volume, after clamping
    unsigned effectId = 0;  // what playEffect returned, or what stopEffect was given

    // One line for logs and script checks, e.g. "playEffect se/button.ogg loop=0 id=3".
    std::string describe() const;
    bool operator==(const AudioCall&) const = default;
};

// The headless audio engine: plays nothing, records every call in order and keeps the state a
// caller can ask for (is music playing, which track, the volumes), so tests and the script
// driver can check what would have been heard.
class RecordingAudio : public AudioEngine {
public:
    void preloadMusic(const std::string& path) override;
    // Music plays from here until stopMusic; an empty path is recorded and changes nothing.
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& path) override;
    // Ids increase from 1; an empty path is recorded and returns 0.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    const std::vector<AudioCall>& calls() const { return calls_; }
    // The recorded calls with this name, in order.
    std::vector<AudioCall> callsNamed(const std::string& name) const;
    // Forgets the recorded calls; the playing state and volumes stay.
    void clear() { calls_.clear(); }

    // Path of the track playing, empty when none.
    const std::string& musicPath() const { return musicPath_; }
    bool musicLoops() const { return musicLoops_; }

private:
    AudioCall& record(const char* name, const std::string& path = {});

    std::vector<AudioCall> calls_;
    std::string musicPath_;
    bool musicPlaying_ = false;
    bool musicLoops_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
