/*
 * Turns console mouse records into terminal-style events; ConsoleMouse keeps the previous record's
 * buttons so each translate call reports only what changed.
 */
#include "platform/input/console_mouse.h"

namespace kqv::platform {

namespace {

std::uint8_t cellOf(std::int16_t position) {
    // Positions outside 0 to 255 become 255: x = 300 and x = -1 both give column 255.
    return static_cast<std::uint8_t>(position < 0 || position > 255 ? 255 : position);
}

constexpr std::uint32_t turnedBack = 0x80000000u;  // the sign of the wheel's turn

}  // namespace

int ConsoleMouse::translate(const ConsoleMouseEvent& e, MouseEvent (&out)[maxEvents]) {
    MouseEvent m;
    m.row = cellOf(e.y);
    m.col = cellOf(e.x);
    if ((e.flags & consoleMouse::sidewaysWheeled) != 0) {
        return 0;
    }
    if ((e.flags & consoleMouse::wheeled) != 0) {
        // The high word holds the turn; zero means no step and no event.
        if ((e.buttons >> 16) == 0) {
            return 0;
        }
        m.action = (e.buttons & turnedBack) == 0 ? MouseEvent::Action::wheelUp : MouseEvent::Action::wheelDown;
        out[0] = m;
        return 1;
    }
    constexpr struct {
        std::uint32_t bit;
        MouseEvent::Button button;
    } buttons[maxEvents] = {
        {consoleMouse::leftButton, MouseEvent::Button::left},
        {consoleMouse::middleButton, MouseEvent::Button::middle},
        {consoleMouse::rightButton, MouseEvent::Button::right},
    };
    const std::uint32_t now = e.buttons & (consoleMouse::leftButton | consoleMouse::middleButton |
                                           consoleMouse::rightButton);
    int n = 0;
    for (const auto& b : buttons) {
        // Each button whose bit differs from held_ gives one event, left, middle, right: held 0x1
        // and now 0x2 give release left, then press right.
        if (((now ^ held_) & b.bit) != 0) {
            m.action = (now & b.bit) != 0 ? MouseEvent::Action::press : MouseEvent::Action::release;
            m.button = b.button;
            out[n++] = m;
        }
    }
    held_ = now;
    return n;
}

}  // namespace kqv::platform
