/*
 * Owns the one process-wide audio engine behind a function-local static, which is constructed on
 * first use.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/backends/headless/RecordingAudio.h"

namespace engine {

namespace {
std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    if (!slot()) slot() = std::make_unique<RecordingAudio>();
    return *slot();
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    // Destroys the previous engine, so references obtained earlier from getInstance() become
    // invalid.
    slot() = std::move(engine);
}

}  // namespace engine
