#pragma once

namespace engine {
class Label;
class Sprite;
}

namespace common {

// The unread-chat badge of the menu and the club room: hidden without unread posts, otherwise
// the count of every thread's unread posts.
void showTalkBadge(engine::Sprite* badge, engine::Label* count);

}  // namespace common
