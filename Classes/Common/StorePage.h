#pragma once

namespace common {

// The game's page in the application store, where the review prompts send the player.
class StorePage {
public:
    // Opens the page given by the store-page URL format and the application id (settings).
    static void open();
};

}  // namespace common
