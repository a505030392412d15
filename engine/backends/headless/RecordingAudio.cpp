/*
 * Keeps a list of audio calls instead of playing anything. The playback methods each add one entry
 * through record and fill in the fields that belong to it, while playing or stopping music and
 * setting volumes also update the state kept beside the list. describe turns an entry into one
 * line of text, and callsNamed picks entries by name.
 */
#include "engine/backends/headless/RecordingAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace engine {

namespace {
float clampVolume(float v) {
    // std::clamp would hand NaN back unchanged, as its comparisons all fail.
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

std::string AudioCall::describe() const {
    std::string line = name;
    if (!path.empty()) line += " " + path;
    if (name == "playMusic") {
        line += loop ? " loop=1" : " loop=0";
    } else if (name == "playEffect") {
        line += loop ? " loop=1" : " loop=0";
        line += " pitch=" + number(pitch) + " pan=" + number(pan) + " gain=" + number(gain);
        line += " id=" + std::to_string(effectId);
    } else if (name == "stopEffect") {
        line += " id=" + std::to_string(effectId);
    } else if (name == "setMusicVolume" || name == "setEffectsVolume") {
        line += " " + number(volume);
    }
    return line;
}

AudioCall& RecordingAudio::record(const char* name, const std::string& path) {
    AudioCall& call = calls_.emplace_back();
    call.name = name;
    call.path = path;
    return call;
}

void RecordingAudio::preloadMusic(const std::string& path) {
    record("preloadMusic", path);
}

void RecordingAudio::playMusic(const std::string& path, bool loop) {
    record("playMusic", path).loop = loop;
    // An empty path is still listed, but leaves the current music as it was.
    if (path.empty()) return;
    musicPath_ = path;
    musicLoops_ = loop;
    musicPlaying_ = true;
}

void RecordingAudio::stopMusic() {
    record("stopMusic");
    musicPlaying_ = false;
    musicPath_.clear();
}

void RecordingAudio::setMusicVolume(float volume) {
    // The entry gets the volume after clamping: 1.5 is recorded as 1.
    musicVolume_ = clampVolume(volume);
    record("setMusicVolume").volume = musicVolume_;
}

void RecordingAudio::preloadEffect(const std::string& path) {
    record("preloadEffect", path);
}

unsigned RecordingAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    AudioCall& call = record("playEffect", path);
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    // An empty path gives 0 and uses up no id. Pitch, pan and gain are recorded as given, without
    // clamping.
    call.effectId = path.empty() ? 0 : nextEffectId_++;
    return call.effectId;
}

void RecordingAudio::stopEffect(unsigned id) {
    // The id is not checked against those playEffect gave out.
    record("stopEffect").effectId = id;
}

void RecordingAudio::stopAllEffects() {
    record("stopAllEffects");
}

void RecordingAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record("setEffectsVolume").volume = effectsVolume_;
}

std::vector<AudioCall> RecordingAudio::callsNamed(const std::string& name) const {
    // Copies in call order; empty when no name matches.
    std::vector<AudioCall> out;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
                 [&](const AudioCall& c) { return c.name == name; });
    return out;
}

}  // namespace engine
