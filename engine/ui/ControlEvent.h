#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Ref;

// Events a control button reports; a handler registers for a set of them (bit flags).
enum class ControlEvent : uint32_t {
    TouchDown = 1 << 0,
    DragInside = 1 << 1,
    DragOutside = 1 << 2,
    DragEnter = 1 << 3,
    DragExit = 1 << 4,
    TouchUpInside = 1 << 5,
    TouchUpOutside = 1 << 6,
    TouchCancel = 1 << 7,
    ValueChanged = 1 << 8,
};

inline constexpr uint32_t operator|(ControlEvent a, ControlEvent b) {
    return static_cast<uint32_t>(a) | static_cast<uint32_t>(b);
}
inline constexpr uint32_t operator|(uint32_t a, ControlEvent b) { return a | static_cast<uint32_t>(b); }
inline constexpr bool hasEvent(uint32_t mask, ControlEvent e) { return (mask & static_cast<uint32_t>(e)) != 0; }

// Handler of a control button: the sender and the event that fired.
using ControlHandler = std::function<void(Ref* sender, ControlEvent event)>;
// Handler of a menu item: the sender.
using MenuHandler = std::function<void(Ref* sender)>;

}  // namespace engine
