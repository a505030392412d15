// The functions the page's script calls when something happens in the browser.
#include <emscripten.h>

#include <string>

#include "engine/backends/web/SaveSync.h"
#include "engine/backends/web/WebAudio.h"
#include "engine/backends/web/WebHttpClient.h"
#include "engine/backends/web/WebPointer.h"
#include "engine/backends/web/WebTextInput.h"
#include "engine/backends/web/page/PageBackend.h"

namespace engine {

PageBackend& PageBackend::get() {
    // Built on first use and kept until the program ends; the program that sets the pointers and
    // the callbacks below share this one object.
    static PageBackend backend;
    return backend;
}

}  // namespace engine

using engine::PageBackend;

extern "C" {

// EMSCRIPTEN_KEEPALIVE keeps a function in the build even when no C++ code calls it, and extern
// "C" keeps its name unmangled for the script.
EMSCRIPTEN_KEEPALIVE void clubroom_audio_unlocked() {
    if (auto* a = PageBackend::get().audio) a->unlock();
}

// The text must be a NUL-terminated string and not null, since a std::string is built from it.
EMSCRIPTEN_KEEPALIVE void clubroom_field_committed(const char* text) {
    if (auto* t = PageBackend::get().text) t->fieldCommitted(text);
}
// An empty text ends the composition: isComposing turns false, and Backspace and Enter reach the
// client again.
EMSCRIPTEN_KEEPALIVE void clubroom_field_composing(const char* text) {
    if (auto* t = PageBackend::get().text) t->fieldComposing(text);
}
EMSCRIPTEN_KEEPALIVE void clubroom_field_backspace() {
    if (auto* t = PageBackend::get().text) t->fieldBackspace();
}
EMSCRIPTEN_KEEPALIVE void clubroom_field_enter() {
    if (auto* t = PageBackend::get().text) t->fieldEnter();
}
// A blur event that arrives while onStopEditing is blurring the field is ignored there, so editing
// is not stopped twice.
EMSCRIPTEN_KEEPALIVE void clubroom_field_blurred() {
    if (auto* t = PageBackend::get().text) t->fieldBlurred();
}

EMSCRIPTEN_KEEPALIVE void clubroom_fetch_answered(unsigned id, int status, const char* body, int length,
                                                   const char* error) {
    // The body is taken by its length, so zero bytes inside it survive, and a negative length
    // counts as empty. The error is an ordinary C string, empty when there was none.
    if (auto* h = PageBackend::get().http)
        h->answered(id, status, std::string(body, static_cast<size_t>(length > 0 ? length : 0)), error);
}

EMSCRIPTEN_KEEPALIVE void clubroom_sync_finished(int ok) {
    if (auto* s = PageBackend::get().save) s->syncFinished(ok != 0);
}

// kind: 0 start, 1 move, 2 end, 3 cancel.
EMSCRIPTEN_KEEPALIVE void clubroom_touch(int kind, int identifier, float x, float y) {
    // A kind outside 0 to 3 matches no branch and is dropped. For a cancel, x and y are ignored.
    auto* p = PageBackend::get().pointer;
    if (!p) return;
    if (kind == 0) p->touchStart(identifier, x, y);
    if (kind == 1) p->touchMove(identifier, x, y);
    if (kind == 2) p->touchEnd(identifier, x, y);
    if (kind == 3) p->touchCancel(identifier);
}

// kind: 0 down, 1 move, 2 up.
EMSCRIPTEN_KEEPALIVE void clubroom_mouse(int kind, int button, float x, float y) {
    // A move ignores the button; for down and up, WebPointer acts on button 0 alone.
    auto* p = PageBackend::get().pointer;
    if (!p) return;
    if (kind == 0) p->mouseDown(button, x, y);
    if (kind == 1) p->mouseMove(x, y);
    if (kind == 2) p->mouseUp(button, x, y);
}

EMSCRIPTEN_KEEPALIVE void clubroom_wheel(float x, float y, float dy) {
    if (auto* p = PageBackend::get().pointer) p->wheel(x, y, dy);
}

EMSCRIPTEN_KEEPALIVE void clubroom_visibility(int hidden) {
    auto& b = PageBackend::get();
    // Calling an empty std::function is an error, so it is tested first, as the pointers are.
    if (b.visibility) b.visibility(hidden != 0);
}

// Pointer positions come in CSS pixels, but this size is already in device pixels: a canvas 400
// CSS pixels wide at ratio 2 reports 800.
EMSCRIPTEN_KEEPALIVE void clubroom_resized(int width, int height, float pixelRatio) {
    auto& b = PageBackend::get();
    if (b.resized) b.resized(width, height, pixelRatio);
}

}  // extern "C"
