/*
 * Passes sound requests to the port and holds back what may not sound yet. playMusic records the
 * track and starts it only if canSound(); otherwise unlock() or pageShown(), whichever removes the
 * last obstacle, starts it from those fields. A refused effect leaves no record.
 */
#include "engine/backends/web/WebAudio.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// NaN is tested first because its comparisons are false, so std::clamp would hand it back.
float clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void WebAudio::unlock() {
    if (unlocked_) return;
    unlocked_ = true;
    if (!musicPath_.empty() && !musicStarted_ && canSound()) {
        port_.playMusic(musicPath_, musicLoops_);
        musicStarted_ = true;
    }
}

void WebAudio::pageHidden() {
    if (hidden_) return;
    hidden_ = true;
    port_.suspend();
}

void WebAudio::pageShown() {
    if (!hidden_) return;
    hidden_ = false;
    port_.resume();
    // A track already started goes on with resume(); playing it again here would restart it.
    if (!musicPath_.empty() && !musicStarted_ && canSound()) {
        port_.playMusic(musicPath_, musicLoops_);
        musicStarted_ = true;
    }
}

void WebAudio::preloadMusic(const std::string& path) {
    if (!path.empty()) port_.load(path);
}

void WebAudio::playMusic(const std::string& path, bool loop) {
    if (path.empty()) {
        stopMusic();
        return;
    }
    musicPath_ = path;
    musicLoops_ = loop;
    musicStarted_ = canSound();
    if (musicStarted_)
        port_.playMusic(path, loop);
    else
        port_.load(path);  // decoded by the time it may start
}

void WebAudio::stopMusic() {
    if (musicStarted_) port_.stopMusic();
    // The empty path also keeps a waiting track from starting at a later unlock() or pageShown().
    musicPath_.clear();
    musicStarted_ = false;
}

void WebAudio::setMusicVolume(float volume) {
    musicVolume_ = clamp01(volume);
    port_.setMusicVolume(musicVolume_);
}

void WebAudio::preloadEffect(const std::string& path) {
    if (!path.empty()) port_.load(path);
}

unsigned WebAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // An effect that cannot sound now would sound late, all at once, when the page may sound.
    if (path.empty() || !canSound()) return 0;
    unsigned id = nextId_++;
    // 0 means no effect was played, so the counter skips it on wrapping.
    if (nextId_ == 0) nextId_ = 1;
    // Zero, negative, NaN or infinite pitch becomes 1; 8 is cut to 4.
    float safePitch = std::isfinite(pitch) && pitch > 0 ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
    float safePan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    port_.playEffect(id, path, loop, safePitch, safePan, clamp01(gain));
    return id;
}

void WebAudio::stopEffect(unsigned id) {
    if (id) port_.stopEffect(id);
}

void WebAudio::stopAllEffects() {
    port_.stopAllEffects();
}

void WebAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clamp01(volume);
    port_.setEffectsVolume(effectsVolume_);
}

}  // namespace engine
