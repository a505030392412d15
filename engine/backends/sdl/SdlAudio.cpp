/*
 * Plays music and effects through SDL_mixer and keeps the requested state when there is no device.
 * While open_ is false, the loaders return null, effects get id 0, and volumes and the wanted
 * music are just remembered; openDevice then applies them. Paths go through FileUtils once, and
 * the result, null included, stays in musics_ or chunks_ until the destructor. Effects are known
 * by id rather than channel: channelIds_ records which id last took each channel, so an old id
 * cannot reach a newer sound.
 */
#include "engine/backends/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
// NaN is handled apart because std::clamp would pass it through, and rounding it to an int gives
// no defined volume.
float clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
// MIX_MAX_VOLUME is 128, so 0.5 becomes 64 and anything above 1 stays at 128.
int mixVolume(float v) {
    return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudio::SdlAudio(Device device) {
    if (device == Device::OpenNow) openDevice();
}

bool SdlAudio::openDevice() {
    // A failed attempt counts as well: later calls return false without trying the hardware again.
    if (tried_) return open_;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("SdlAudio: no audio (%s); the game plays silently", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("SdlAudio: cannot open the audio device (%s); the game plays silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Set before the loading below, since music() and chunk() return null while the device is
    // closed.
    open_ = true;
    Mix_AllocateChannels(EffectChannels);
    Mix_VolumeMusic(mixVolume(musicVolume_));
    for (const std::string& p : musicPreloads_) music(p);
    for (const std::string& p : effectPreloads_) chunk(p);
    musicPreloads_.clear();
    effectPreloads_.clear();
    // Starts what was asked for while closed. The arguments are the members playMusic assigns to,
    // which leaves them unchanged.
    if (musicWanted_) playMusic(musicPath_, musicLoops_);
    return true;
}

SdlAudio::~SdlAudio() {
    // Nothing to undo here: a failed openDevice has already closed what it started, and no sound
    // is loaded while closed.
    if (!open_) return;
    // Playback stops before the sounds are freed, and they are freed before the mixer closes.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [path, m] : musics_)
        if (m) Mix_FreeMusic(m);
    for (auto& [path, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlAudio::music(const std::string& path) {
    if (!open_ || path.empty()) return nullptr;
    auto it = musics_.find(path);
    if (it != musics_.end()) return it->second;
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    Mix_Music* m = full.empty() ? nullptr : Mix_LoadMUS(full.c_str());
    if (!m)
        log("SdlAudio: cannot load music %s: %s", path.c_str(), full.empty() ? "not found" : Mix_GetError());
    musics_[path] = m;  // a failure is kept too, so it is reported once
    return m;
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    if (!open_ || path.empty()) return nullptr;
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    Mix_Chunk* c = full.empty() ? nullptr : Mix_LoadWAV(full.c_str());
    if (!c)
        log("SdlAudio: cannot load effect %s: %s", path.c_str(), full.empty() ? "not found" : Mix_GetError());
    chunks_[path] = c;
    return c;
}

void SdlAudio::preloadMusic(const std::string& path) {
    music(path);
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
    if (path.empty()) return;
    musicPath_ = path;
    musicLoops_ = loop;
    if (!open_) {
        musicWanted_ = true;
        return;
    }
    Mix_Music* m = music(path);
    // A track that cannot be loaded still ends the one before it, so the old music does not play
    // on in the wrong place.
    if (!m) {
        Mix_HaltMusic();
        musicWanted_ = false;
        return;
    }
    // The two loop counts differ: for music 1 means play once, while for Mix_PlayChannel 0 does.
    // In both, -1 repeats forever.
    musicWanted_ = Mix_PlayMusic(m, loop ? -1 : 1) == 0;
    if (!musicWanted_) log("SdlAudio: cannot play %s: %s", path.c_str(), Mix_GetError());
}

void SdlAudio::stopMusic() {
    musicWanted_ = false;
    if (open_) Mix_HaltMusic();
}

bool SdlAudio::isMusicPlaying() const {
    return open_ ? Mix_PlayingMusic() != 0 : musicWanted_;
}

void SdlAudio::setMusicVolume(float volume) {
    musicVolume_ = clamp01(volume);
    if (open_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

void SdlAudio::preloadEffect(const std::string& path) {
    chunk(path);
}

void SdlAudio::applyChannelVolume(int channel) {
    // The two factors multiply: an effects volume of 0.5 and a gain of 0.5 give 0.25, mixer volume
    // 32.
    Mix_Volume(channel, mixVolume(effectsVolume_ * channelGain_[static_cast<size_t>(channel)]));
}

unsigned SdlAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    (void)pitch;
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= EffectChannels) {
        if (channel >= 0) Mix_HaltChannel(channel);
        return 0;  // every channel busy: a fire-and-forget effect is simply dropped
    }
    auto ch = static_cast<size_t>(channel);
    // Stored per channel so that setEffectsVolume can work out the volume again without losing
    // this effect's own gain.
    channelGain_[ch] = clamp01(gain);
    applyChannelVolume(channel);
    float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    // Equal volume on both sides (255, 255) removes the panning effect altogether.
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    unsigned id = nextEffectId_++;
    // On wrapping round, the counter skips 0, which means "no effect" to callers and marks a free
    // channel.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    channelIds_[ch] = id;
    return id;
}

bool SdlAudio::isEffectPlaying(unsigned id) const {
    if (!open_ || id == 0) return false;
    // The id stays on its channel after the sound ends, so the mixer has to be asked as well.
    for (int ch = 0; ch < EffectChannels; ++ch)
        if (channelIds_[static_cast<size_t>(ch)] == id) return Mix_Playing(ch) != 0;
    return false;
}

void SdlAudio::stopEffect(unsigned id) {
    if (!open_ || id == 0) return;
    for (int ch = 0; ch < EffectChannels; ++ch) {
        auto i = static_cast<size_t>(ch);
        // The channel may have moved on to a later effect; only the one with this id stops.
        if (channelIds_[i] == id) {
            Mix_HaltChannel(ch);
            channelIds_[i] = 0;
        }
    }
}

void SdlAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0u);
}

void SdlAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clamp01(volume);
    if (!open_) return;
    for (int ch = 0; ch < EffectChannels; ++ch) applyChannelVolume(ch);
}

}  // namespace engine
