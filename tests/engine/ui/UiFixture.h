#pragma once

#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/ControlButton.h"
#include "tests/engine/support/EngineFixture.h"

namespace uitest {

inline const char* eventName(engine::ControlEvent e) {
    using engine::ControlEvent;
    switch (e) {
        case ControlEvent::TouchDown:
            return "TouchDown";
        case ControlEvent::DragInside:
            return "DragInside";
        case ControlEvent::DragOutside:
            return "DragOutside";
        case ControlEvent::DragEnter:
            return "DragEnter";
        case ControlEvent::DragExit:
            return "DragExit";
        case ControlEvent::TouchUpInside:
            return "TouchUpInside";
        case ControlEvent::TouchUpOutside:
            return "TouchUpOutside";
        case ControlEvent::TouchCancel:
            return "TouchCancel";
        case ControlEvent::ValueChanged:
            return "ValueChanged";
    }
    return "?";
}

inline constexpr uint32_t kAllEvents = 0x1ff;

// Touches through the real dispatcher, in design units.
class UiTest : public enginetest::EngineTest {
protected:
    static engine::EventDispatcher& events() { return engine::Director::getInstance().getEventDispatcher(); }
    static void press(engine::Vec2 p, int id = 0) { events().touchBegan(id, p); }
    static void move(engine::Vec2 p, int id = 0) { events().touchMoved(id, p); }
    static void lift(engine::Vec2 p, int id = 0) { events().touchEnded(id, p); }
    static void cancel(engine::Vec2 p, int id = 0) { events().touchCancelled(id, p); }
    static void tap(engine::Vec2 p, int id = 0) {
        press(p, id);
        lift(p, id);
    }
    // A finger dragged from a to b in steps of at most 4 units, as a real finger reports it.
    static void drag(engine::Vec2 a, engine::Vec2 b, int id = 0) {
        press(a, id);
        engine::Vec2 d = b - a;
        int steps = std::max(1, static_cast<int>(d.length() / 4));
        for (int i = 1; i <= steps; ++i) move(a + d * (static_cast<float>(i) / steps), id);
        lift(b, id);
    }

    // A 100 x 50 button centred on `centre`, whose every event is written to the journal as
    // prefix + event name.
    engine::RefPtr<engine::ControlButton> makeButton(engine::Vec2 centre, const std::string& prefix = "") {
        auto button = engine::ControlButton::create();
        button->setPreferredSize(engine::Size(100, 50));
        button->setPosition(centre);
        button->setZoomOnTouchDown(false);
        button->addTargetWithActionForControlEvents(
            nullptr,
            [this, prefix](engine::Ref*, engine::ControlEvent e) {
                journal.push_back(prefix + eventName(e));
            },
            kAllEvents);
        return button;
    }
};

}  // namespace uitest
