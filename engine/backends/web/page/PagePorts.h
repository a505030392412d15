#pragma once

#include "engine/backends/web/SaveSync.h"
#include "engine/backends/web/WebAudio.h"
#include "engine/backends/web/WebHttpClient.h"
#include "engine/backends/web/WebPictureSource.h"
#include "engine/backends/web/WebTextInput.h"

namespace engine {

// The ports of the web backend on the page's own script (web/page/*.js, reached as
// Module.page). Each call goes straight to the page; the page's answers come back through the
// exported functions in PageCallbacks.cpp.
class PageAudio : public AudioPort {
public:
    void load(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void suspend() override;
    void resume() override;
};

class PageTextField : public TextFieldPort {
public:
    void focus() override;
    void blur() override;
    void typeAndEnter(const std::string& utf8) override;
};

class PageFetch : public FetchPort {
public:
    void fetch(unsigned id, const HttpRequest& request) override;
    void abort(unsigned id) override;
};

class PageSync : public SyncPort {
public:
    void startSync() override;
};

class PagePictures : public PicturePort {
public:
    State state(const std::string& contentPath) override;
    void request(const std::string& contentPath) override;
    bool uploadInto(const std::string& contentPath) override;
};

// Writes RGBA8 rows, top-down, as a PNG file in the page's file system (the browser encodes it).
bool writePagePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
