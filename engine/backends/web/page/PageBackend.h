#pragma once

#include <functional>

namespace engine {

class SaveSync;
class WebAudio;
class WebHttpClient;
class WebPointer;
class WebTextInput;

// Where the page's events go: the web backend's objects in use, set by the program that made
// them (and cleared before they go). An event for a piece that is not set is dropped.
struct PageBackend {
    WebAudio* audio = nullptr;
    WebTextInput* text = nullptr;
    WebHttpClient* http = nullptr;
    SaveSync* save = nullptr;
    WebPointer* pointer = nullptr;
    // The page was hidden (true) or shown again (false).
    std::function<void(bool hidden)> visibility;
    // The canvas has a new size in device pixels, with this many per CSS pixel.
    std::function<void(int width, int height, float pixelRatio)> resized;

    static PageBackend& get();
};

}  // namespace engine
