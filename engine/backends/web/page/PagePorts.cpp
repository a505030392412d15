/*
 * Carries the port calls from C++ over to the page's script. Each EM_JS entry defines a function
 * that C++ calls but whose body is JavaScript, and the class methods further down reduce their
 * arguments to the numbers and addresses such a function can take. Text crosses as the address of
 * a C string, which UTF8ToString copies into a JavaScript string; binary data crosses as an
 * address and a size. Module.page has to be set up before the first call.
 */
#include "engine/backends/web/page/PagePorts.h"

#include <emscripten.h>

#include <string>

namespace engine {

// clang-format off
EM_JS(void, page_audio_load, (const char* path), { Module.page.audio.load(UTF8ToString(path)); });
// The flag crosses as an int; !! makes it a JavaScript boolean again.
EM_JS(void, page_audio_music, (const char* path, int loop), { Module.page.audio.playMusic(UTF8ToString(path), !!loop); });
EM_JS(void, page_audio_stop_music, (), { Module.page.audio.stopMusic(); });
EM_JS(void, page_audio_music_volume, (float v), { Module.page.audio.setMusicVolume(v); });
// The caller picks the id and later names the same one to stop this effect.
EM_JS(void, page_audio_effect, (unsigned id, const char* path, int loop, float pitch, float pan, float gain), {
    Module.page.audio.playEffect(id, UTF8ToString(path), !!loop, pitch, pan, gain);
});
EM_JS(void, page_audio_stop_effect, (unsigned id), { Module.page.audio.stopEffect(id); });
EM_JS(void, page_audio_stop_all, (), { Module.page.audio.stopAllEffects(); });
EM_JS(void, page_audio_effects_volume, (float v), { Module.page.audio.setEffectsVolume(v); });
EM_JS(void, page_audio_suspend, (), { Module.page.audio.suspend(); });
EM_JS(void, page_audio_resume, (), { Module.page.audio.resume(); });

EM_JS(void, page_field_focus, (), { Module.page.field.focus(); });
EM_JS(void, page_field_blur, (), { Module.page.field.blur(); });
EM_JS(void, page_field_type, (const char* text), { Module.page.field.typeAndEnter(UTF8ToString(text)); });

// HEAPU8.slice copies the body out of the module's memory, so the page can still send it after the
// C++ request is gone.
EM_JS(void, page_fetch, (unsigned id, const char* url, int post, const char* headers, const char* body, int bodyLength,
                         double timeout, const char* user, const char* password), {
    Module.page.http.fetch(id, UTF8ToString(url), post ? "POST" : "GET", UTF8ToString(headers),
                           HEAPU8.slice(body, body + bodyLength), timeout, UTF8ToString(user), UTF8ToString(password));
});
EM_JS(void, page_fetch_abort, (unsigned id), { Module.page.http.abort(id); });

EM_JS(void, page_sync, (), { Module.page.save.sync(); });

EM_JS(int, page_picture_state, (const char* path), { return Module.page.pictures.state(UTF8ToString(path)); });
EM_JS(void, page_picture_request, (const char* path), { Module.page.pictures.request(UTF8ToString(path)); });
// GLctx is Emscripten's current WebGL context, so a context must be current and the target texture
// bound before this call.
EM_JS(int, page_picture_upload, (const char* path), {
    return Module.page.pictures.upload(UTF8ToString(path), GLctx) ? 1 : 0;
});

// subarray is a view of the module's memory, not a copy, so the page must read or copy the pixels
// before it returns. An image of 2 by 3 pixels spans 2 * 3 * 4 = 24 bytes.
EM_JS(int, page_write_png, (const char* path, const uint8_t* rgba, int w, int h), {
    return Module.page.writePng(UTF8ToString(path), HEAPU8.subarray(rgba, rgba + w * h * 4), w, h) ? 1 : 0;
});
// clang-format on

void PageAudio::load(const std::string& path) { page_audio_load(path.c_str()); }
// The pointer from c_str() has to last only for the call, as the script works on its own copy of
// the text.
void PageAudio::playMusic(const std::string& path, bool loop) { page_audio_music(path.c_str(), loop); }
void PageAudio::stopMusic() { page_audio_stop_music(); }
void PageAudio::setMusicVolume(float volume) { page_audio_music_volume(volume); }
void PageAudio::playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) {
    page_audio_effect(id, path.c_str(), loop, pitch, pan, gain);
}
void PageAudio::stopEffect(unsigned id) { page_audio_stop_effect(id); }
void PageAudio::stopAllEffects() { page_audio_stop_all(); }
void PageAudio::setEffectsVolume(float volume) { page_audio_effects_volume(volume); }
void PageAudio::suspend() { page_audio_suspend(); }
void PageAudio::resume() { page_audio_resume(); }

void PageTextField::focus() { page_field_focus(); }
void PageTextField::blur() { page_field_blur(); }
void PageTextField::typeAndEnter(const std::string& utf8) { page_field_type(utf8.c_str()); }

void PageFetch::fetch(unsigned id, const HttpRequest& r) {
    std::string headers;
    // The headers cross as one string, each ended by a line break: "A: 1" and "B: 2" become two
    // lines.
    for (const std::string& h : r.headers) headers += h + "\n";
    // Any method other than Post crosses as 0 and is sent as GET.
    page_fetch(id, r.url.c_str(), r.method == HttpMethod::Post, headers.c_str(), r.body.data(),
               static_cast<int>(r.body.size()), r.timeoutSeconds, r.basicAuthUser.c_str(), r.basicAuthPassword.c_str());
}
void PageFetch::abort(unsigned id) { page_fetch_abort(id); }

// Only starts the work; the outcome comes back later through clubroom_sync_finished.
void PageSync::startSync() { page_sync(); }

PicturePort::State PagePictures::state(const std::string& contentPath) {
    // The page's number is cast unchecked, so the script must follow the enum's order: 0 Unknown,
    // 1 Loading, 2 Ready, 3 Failed.
    return static_cast<State>(page_picture_state(contentPath.c_str()));
}
void PagePictures::request(const std::string& contentPath) { page_picture_request(contentPath.c_str()); }
bool PagePictures::uploadInto(const std::string& contentPath) { return page_picture_upload(contentPath.c_str()) != 0; }

bool writePagePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // The script gets a bare address and would read past the end of a short buffer, so one is
    // refused here: 10 by 10 pixels need 400 bytes. Bytes beyond that are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    return page_write_png(path.c_str(), rgba.data(), width, height) != 0;
}

}  // namespace engine
