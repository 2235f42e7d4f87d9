#pragma once
#include <cstdint>

#include "platform/host/mouse_event.h"

namespace kqv::platform {

// Where the hardware cursor is and how it looks. Row 25 means hidden.
struct CursorState {
    std::uint8_t row = 25;
    std::uint8_t col = 0;
    std::uint16_t shape = 0x0607;  // first scan line in the high byte, last in the low byte
};

constexpr int screenCols = 80;
constexpr int screenRows = 25;
constexpr int videoBytes = screenCols * screenRows * 2;

// The display and keyboard of the machine: an 80x25 cell buffer shown on
// request, and a blocking key read returning BIOS key codes; beside the
// keys, the mouse where there is one.
class Console {
public:
    virtual ~Console() = default;

    // True when the display shows no colours (the monochrome adapter case).
    virtual bool monochrome() const = 0;

    // Brings the display in line with the 4000-byte cell buffer (character,
    // attribute) and the cursor. Called whenever the program waits for a key.
    virtual void present(const std::uint8_t* cells, const CursorState& cursor) = 0;

    // Waits for one key press and returns its key code: the character, or
    // the scan code times 256. Blocks; never returns 0.
    virtual std::uint16_t readKey() = 0;

    // Waits for a key press, as readKey, or a mouse event, where the
    // display reports the mouse. Blocks. A console without a mouse gives
    // keys only.
    virtual InputEvent readInput() { return InputEvent{readKey(), {}}; }

    // A point where a whole frame may be shown (vertical retrace). Never sleeps.
    virtual void retrace() {}

    // Restores the display and ends the program with return code 0.
    [[noreturn]] virtual void endProgram() = 0;
};

Console& console();
void setConsole(Console& c);

// Whether the program holds changes not saved yet: a way out that loses
// them (the keys of the size notice) is then not taken lightly. Without a
// check set, there are none.
using UnsavedCheck = bool (*)();
void setUnsavedCheck(UnsavedCheck check);
bool hasUnsavedChanges();

}  // namespace kqv::platform
