/*
 * Turns a console control event into the key events that stand for it: Ctrl pressed, then the key
 * pressed and released with Ctrl held. Only Ctrl+C and Ctrl+Break give keys; every other event
 * gives none.
 */
#include "winconsole/console_control.h"

namespace kqv::winconsole {

namespace {

constexpr std::uint16_t vkControl = 0x11;
constexpr std::uint16_t vkCancel = 0x03;  // Break
constexpr std::uint16_t vkC = 'C';
constexpr std::uint16_t ctrlScan = 0x1D;
constexpr std::uint16_t breakScan = 0x46;
constexpr std::uint16_t cScan = 0x2E;
constexpr char16_t ctrlCCharacter = 0x03;

}  // namespace

int controlKeyEvents(std::uint32_t event, platform::ConsoleKeyEvent out[maxControlKeyEvents]) {
    using namespace platform::consoleState;
    platform::ConsoleKeyEvent key;
    if (event == controlEvent::ctrlBreak) {
        key = {true, vkCancel, breakScan, ctrlCCharacter, leftCtrl | enhanced};
    } else if (event == controlEvent::ctrlC) {
        key = {true, vkC, cScan, ctrlCCharacter, leftCtrl};
    } else {
        return 0;
    }
    // Ctrl goes down first and is never released here. Both variants carry character 03h with the
    // left-Ctrl state.
    out[0] = {true, vkControl, ctrlScan, 0, leftCtrl};
    out[1] = key;
    out[2] = key;
    out[2].down = false;
    return 3;
}

}  // namespace kqv::winconsole
