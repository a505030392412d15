#pragma once

namespace app {

// What a killed phone app loses, undone inside this process so the game can be launched again
// as a new process would find things: the running (and any pending) scene is dropped without
// its exit handlers, so no screen saves anything on the way out; every timer, action, touch
// listener, notification observer and capture goes with it; tasks waiting for the main thread
// are dropped unrun; the font, sprite-frame and texture caches and the remembered file lookups
// and parsed tables are emptied; the game's own
// singletons (the ad configuration, the build settings) return to their state at first use.
//
// The caller closes the store before and drops the platform services (HTTP first, so no answer
// of the old run arrives later) — see HeadlessSession::restart. Whoever adds a singleton or a
// cache that keeps game state between scenes resets it here.
void discardGameProcess();

}  // namespace app
