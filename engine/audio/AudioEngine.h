#pragma once

#include <memory>
#include <string>

namespace engine {

// Simple audio: one music channel (one track at a time) and fire-and-forget effects that may
// overlap. Paths are content paths as the game names them. Volumes are 0..1; implementations
// clamp what lies outside. Main thread only.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // The engine in use: a RecordingAudio until a real one is set.
    static AudioEngine& getInstance();
    // Replaces the engine in use; null restores a fresh RecordingAudio.
    static void setInstance(std::unique_ptr<AudioEngine> engine);

    virtual void preloadMusic(const std::string& path) = 0;
    // Replaces the track that plays. An empty or unloadable path plays nothing.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float getMusicVolume() const = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an id for stopEffect; 0 when nothing could be played.
    virtual unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

protected:
    AudioEngine() = default;
};

}  // namespace engine
