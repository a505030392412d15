#pragma once

namespace engine {

// A node that answers the back key (Escape on the desktop, the phone's back key, the browser's
// back). Director::dispatchBackKey asks the shown nodes of the running scene, the one drawn on
// top first, until one of them says it has dealt with the key; so the topmost dialog or panel
// hears it before the screen beneath it.
class BackKeyHandler {
public:
    // True when the key stops here, whether or not anything happened (a dialog that is still
    // appearing swallows it); false lets it go on to the nodes beneath.
    virtual bool onBackKey() = 0;
    virtual ~BackKeyHandler() = default;
};

}  // namespace engine
