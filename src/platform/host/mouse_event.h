#pragma once
#include <cstdint>

namespace kqv::platform {

// A mouse button pressed or let go, or the wheel turned, over the screen
// cell at row and col (counted from 0, as the video buffer counts them).
struct MouseEvent {
    enum class Action : std::uint8_t { press, release, wheelUp, wheelDown };
    enum class Button : std::uint8_t { left, middle, right, none };
    Action action = Action::press;
    Button button = Button::none;
    std::uint8_t row = 0;
    std::uint8_t col = 0;

    bool pressed(Button b) const { return action == Action::press && button == b; }
};

// One thing the user did: a key press (key is its key code, never 0) or,
// with key 0, a mouse event.
struct InputEvent {
    std::uint16_t key = 0;
    MouseEvent mouse{};

    bool isMouse() const { return key == 0; }
};

}  // namespace kqv::platform
