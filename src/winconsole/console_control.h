#pragma once
#include <cstdint>

#include "platform/input/console_events.h"

namespace kqv::winconsole {

// The console's control events, with the system's values.
namespace controlEvent {
constexpr std::uint32_t ctrlC = 0;
constexpr std::uint32_t ctrlBreak = 1;
constexpr std::uint32_t close = 2;
constexpr std::uint32_t logoff = 5;
constexpr std::uint32_t shutdown = 6;
}  // namespace controlEvent

constexpr int maxControlKeyEvents = 3;

// What the full-screen program makes of a control event. Ctrl+Break (and
// Ctrl+C, where the console raises it rather than sending its key) is a
// key: the key events it stands for are put in out, to be read as any key
// is, and their number returned; the break-key capture then sees Ctrl's
// press and the keyboard's Ctrl+Break bytes, and elsewhere the program
// gets the key Ctrl+C gives. Any other event (the window closed, logging
// off, shutting down) ends the program: 0.
int controlKeyEvents(std::uint32_t event, platform::ConsoleKeyEvent out[maxControlKeyEvents]);

}  // namespace kqv::winconsole
