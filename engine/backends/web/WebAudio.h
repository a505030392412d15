#pragma once

#include <string>

#include "engine/audio/AudioEngine.h"

namespace engine {

// What the page's Web Audio does for WebAudio. Sounds are named by their content paths; the
// page fetches and decodes them (Ogg through the browser's decodeAudioData) on first use.
class AudioPort {
public:
    virtual ~AudioPort() = default;
    virtual void load(const std::string& path) = 0;
    // Replaces the track that plays; it starts once decoded.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    // The audio context stops and goes on (the page hidden and shown again).
    virtual void suspend() = 0;
    virtual void resume() = 0;
};

// Audio in the browser. A page may not sound before the player has touched it, so until the
// first touch (unlock()) effects are dropped and the music asked for waits; it starts then.
// While the page is hidden the context is suspended: nothing sounds and effects are dropped.
class WebAudio : public AudioEngine {
public:
    explicit WebAudio(AudioPort& port) : port_(port) {}

    // The player's first touch let the page sound.
    void unlock();
    void pageHidden();
    void pageShown();
    bool isUnlocked() const { return unlocked_; }

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return !musicPath_.empty(); }
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

private:
    bool canSound() const { return unlocked_ && !hidden_; }

    AudioPort& port_;
    bool unlocked_ = false, hidden_ = false;
    std::string musicPath_;  // what plays, or waits for the unlock; empty when none
    bool musicLoops_ = false;
    bool musicStarted_ = false;  // the port has been told to play musicPath_
    float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace engine
