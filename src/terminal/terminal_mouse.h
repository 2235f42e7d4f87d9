#pragma once

namespace kqv::terminal {

// Mouse reporting: presses, releases and the wheel (mode 1000), in the SGR
// form (mode 1006), which has no limit on the position and cannot be
// mistaken for keys. No motion is asked for.
inline constexpr char mouseOn[] = "\x1b[?1000h\x1b[?1006h";
inline constexpr char mouseOff[] = "\x1b[?1006l\x1b[?1000l";

// Whether a terminal of type term reports the mouse: its terminfo entry has
// a mouse key (kmous), or it is of a family known to (xterm and the
// terminals that take its name, kitty). Never the Linux console, whose
// mouse goes through a daemon of its own.
bool reportsMouse(const char* term, bool hasMouseKey);

}  // namespace kqv::terminal
