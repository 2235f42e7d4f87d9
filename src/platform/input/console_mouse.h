#pragma once
#include <cstdint>

#include "platform/host/mouse_event.h"

namespace kqv::platform {

// A mouse event of the Windows console, as plain values: the buttons held
// and the event flags with the system's bit values (the wheel's turn in the
// high word of the buttons), and the cell under the pointer.
struct ConsoleMouseEvent {
    std::uint32_t buttons = 0;
    std::uint32_t flags = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
};

namespace consoleMouse {
constexpr std::uint32_t leftButton = 0x0001;
constexpr std::uint32_t rightButton = 0x0002;
constexpr std::uint32_t middleButton = 0x0004;
constexpr std::uint32_t moved = 0x0001;
constexpr std::uint32_t doubleClick = 0x0002;
constexpr std::uint32_t wheeled = 0x0004;
constexpr std::uint32_t sidewaysWheeled = 0x0008;
}  // namespace consoleMouse

// Turns the console's mouse events into the presses, releases and wheel
// steps a terminal reports. The console tells which buttons are held, not
// which changed, so the buttons of the last event are kept. Motion alone
// and the sideways wheel give nothing.
class ConsoleMouse {
public:
    static constexpr int maxEvents = 3;

    // The mouse events one console event gives, in out; their number.
    int translate(const ConsoleMouseEvent& e, MouseEvent (&out)[maxEvents]);
    void reset() { held_ = 0; }

private:
    std::uint32_t held_ = 0;
};

}  // namespace kqv::platform
