/*
 * Runs the full-screen program on a Windows console. open swaps in a private 80x25 screen buffer
 * and sets the input mode. present copies changed rows of the cell array to the buffer. readInput,
 * readKey and ScanSource pull key and mouse events from the console input. restore puts back the
 * saved input mode and screen buffer; it is reached from atexit, the control handler and
 * endProgram, and the opened flag lets only the first call act. The file-scope handles are shared
 * by the class and the control handler, which the system runs on its own thread.
 */
#include "winconsole/windows_console.h"

#include <cstdlib>
#include <cstring>

#include "platform/host/files.h"
#include "platform/input/console_events.h"
#include "platform/output/console_cells.h"
#include "winconsole/console_control.h"

namespace kqv::winconsole {

using namespace platform;

namespace {

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE keptOutput = INVALID_HANDLE_VALUE;
HANDLE buffer = INVALID_HANDLE_VALUE;
DWORD keptInputMode = 0;
// open sets this after the buffer is shown, and the first restore clears it. It is interlocked
// because the control handler may run alongside the main thread.
volatile LONG opened = 0;

// Ctrl+Break (and Ctrl+C, when the console raises it) are keys: their key
// events go to the input the program reads, where the break-key capture
// or the menus take them. Closing the window, logging off or shutting
// down: the console is given back before the program ends as the system
// ends it.
BOOL WINAPI onConsoleEnd(DWORD event) {
    ConsoleKeyEvent keys[maxControlKeyEvents];
    // Ctrl+C and Ctrl+Break give 3 records, written into the input queue, and TRUE marks the event
    // handled. Any other event gives 0 and falls through.
    const int n = controlKeyEvents(event, keys);
    if (n > 0) {
        INPUT_RECORD records[maxControlKeyEvents] = {};
        for (int i = 0; i < n; ++i) {
            KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
            records[i].EventType = KEY_EVENT;
            k.bKeyDown = keys[i].down ? TRUE : FALSE;
            k.wRepeatCount = 1;
            k.wVirtualKeyCode = keys[i].virtualKey;
            k.wVirtualScanCode = keys[i].scanCode;
            k.uChar.UnicodeChar = static_cast<WCHAR>(keys[i].character);
            k.dwControlKeyState = keys[i].controlState;
        }
        DWORD written = 0;
        ::WriteConsoleInputW(input, records, static_cast<DWORD>(n), &written);
        return TRUE;
    }
    // After the console is given back, returning FALSE passes the event on to the next handler.
    removePendingFiles();
    WindowsConsole::restore();
    return FALSE;
}

void restoreAtExit() { WindowsConsole::restore(); }

// Copies the fields the platform key functions use; the repeat count is not kept.
ConsoleKeyEvent plain(const KEY_EVENT_RECORD& k) {
    ConsoleKeyEvent e;
    e.down = k.bKeyDown != 0;
    e.virtualKey = k.wVirtualKeyCode;
    e.scanCode = k.wVirtualScanCode;
    e.character = static_cast<char16_t>(k.uChar.UnicodeChar);
    e.controlState = k.dwControlKeyState;
    return e;
}

}  // namespace

bool WindowsConsole::open() {
    input = ::GetStdHandle(STD_INPUT_HANDLE);
    keptOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD outputMode = 0;
    // Fails here when either handle is redirected rather than a console.
    if (::GetConsoleMode(input, &keptInputMode) == 0 || ::GetConsoleMode(keptOutput, &outputMode) == 0) {
        error_ = "needs a console";
        return false;
    }
    buffer = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer == INVALID_HANDLE_VALUE) {
        error_ = "cannot make a console screen buffer";
        return false;
    }
    // The buffer holds the 80x25 screen; a smaller window scrolls over it.
    ::SetConsoleScreenBufferSize(buffer, COORD{screenCols, screenRows});
    // If the new buffer cannot be shown, it is closed and the original stays active.
    if (::SetConsoleActiveScreenBuffer(buffer) == 0) {
        ::CloseHandle(buffer);
        buffer = INVALID_HANDLE_VALUE;
        error_ = "cannot show a console screen buffer";
        return false;
    }
    ::InterlockedExchange(&opened, 1);
    // Any std::exit restores the console through this. endProgram restores first, and the later
    // call then does nothing.
    std::atexit(restoreAtExit);
    // The handler set last is asked first: this one, which takes the keys,
    // before the one that removes a save's new file as the program ends.
    guardPendingFiles();
    ::SetConsoleCtrlHandler(onConsoleEnd, TRUE);
    // Keys as events, Ctrl+C among them; size changes reported; the mouse
    // as events, with no mouse selection (Quick Edit) taking the keys.
    const DWORD mouse = mouseAllowed_ ? ENABLE_MOUSE_INPUT : 0;
    ::SetConsoleMode(input, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | mouse);
    return true;
}

void WindowsConsole::restore() {
    // Exchanging to 0 means that a second call, from atexit or the handler, returns at once.
    if (::InterlockedExchange(&opened, 0) == 0) {
        return;
    }
    ::SetConsoleMode(input, keptInputMode);
    ::SetConsoleActiveScreenBuffer(keptOutput);
}

void WindowsConsole::showRow(int row) {
    // Static scratch rows: one row of cells is converted, then written in a single call.
    static ConsoleCell cells[screenCols];
    static CHAR_INFO line[screenCols];
    consoleRow(shown_, row, cells);
    for (int col = 0; col < screenCols; ++col) {
        line[col].Char.UnicodeChar = static_cast<WCHAR>(cells[col].character);
        line[col].Attributes = cells[col].attribute;
    }
    // The destination is one full-width row, and the source is a screenCols x 1 block read from
    // its corner.
    SMALL_RECT to{0, static_cast<SHORT>(row), screenCols - 1, static_cast<SHORT>(row)};
    ::WriteConsoleOutputW(buffer, line, COORD{screenCols, 1}, COORD{0, 0}, &to);
}

void WindowsConsole::present(const std::uint8_t* cells, const CursorState& cursor) {
    for (int row = 0; row < screenRows; ++row) {
        // The first call draws every row; later calls redraw only rows whose bytes differ from
        // shown_. shown_ holds 2 bytes per cell, so with 80 columns row 3 starts at 3 * 80 * 2 =
        // 480.
        if (!anyShown_ || rowChanged(shown_, cells, row)) {
            std::memcpy(shown_ + row * screenCols * 2, cells + row * screenCols * 2, screenCols * 2);
            showRow(row);
        }
    }
    anyShown_ = true;
    const ConsoleCursor c = consoleCursor(cursor);
    CONSOLE_CURSOR_INFO info{c.percent, c.visible ? TRUE : FALSE};
    ::SetConsoleCursorInfo(buffer, &info);
    // A hidden cursor keeps its old position.
    if (c.visible) {
        ::SetConsoleCursorPosition(buffer, COORD{static_cast<SHORT>(cursor.col), static_cast<SHORT>(cursor.row)});
    }
}

void WindowsConsole::nextKeyEvent(KEY_EVENT_RECORD& key) {
    for (;;) {
        INPUT_RECORD event{};
        nextEvent(event);
        if (event.EventType == KEY_EVENT) {
            key = event.Event.KeyEvent;
            return;
        }
    }
}

void WindowsConsole::nextEvent(INPUT_RECORD& event) {
    for (;;) {
        DWORD got = 0;
        if (::ReadConsoleInputW(input, &event, 1, &got) == 0) {
            // endProgram exits, so a failed read never returns to the loop.
            endProgram();  // the console is gone
        }
        // Other record types, such as focus and menu events, are read and skipped.
        if (got == 1 && (event.EventType == KEY_EVENT || event.EventType == MOUSE_EVENT)) {
            return;
        }
        if (got == 1 && event.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            // A resize may have reset the buffer: everything again. Setting
            // the size reports it once more, then as it is.
            const COORD size = event.Event.WindowBufferSizeEvent.dwSize;
            // Only a size other than screenCols x screenRows is reset, so the event the reset
            // raises does not cause another reset.
            if (size.X != screenCols || size.Y != screenRows) {
                ::SetConsoleScreenBufferSize(buffer, COORD{screenCols, screenRows});
            }
            // Nothing is drawn before the first present.
            for (int row = 0; row < screenRows && anyShown_; ++row) {
                showRow(row);
            }
        }
    }
}

std::uint16_t WindowsConsole::readKey() {
    for (;;) {
        const InputEvent e = readInput();
        if (!e.isMouse()) {
            return e.key;
        }
    }
}

InputEvent WindowsConsole::readInput() {
    for (;;) {
        // One console mouse record can give several events. They are handed out one per call
        // before the next record is read.
        if (miceAt_ < miceCount_) {
            return InputEvent{0, mice_[miceAt_++]};
        }
        INPUT_RECORD event{};
        nextEvent(event);
        if (event.EventType == KEY_EVENT) {
            // Records for which consoleKeyCode gives 0 are skipped.
            if (const KeyCode code = consoleKeyCode(plain(event.Event.KeyEvent)); code != 0) {
                return InputEvent{code, {}};
            }
            continue;
        }
        const MOUSE_EVENT_RECORD& m = event.Event.MouseEvent;
        const ConsoleMouseEvent e{static_cast<std::uint32_t>(m.dwButtonState),
                                  static_cast<std::uint32_t>(m.dwEventFlags), m.dwMousePosition.X,
                                  m.dwMousePosition.Y};
        miceAt_ = 0;
        // translate fills mice_ and returns their count. A count of 0 means the loop simply reads
        // the next record.
        miceCount_ = mouse_.translate(e, mice_);
    }
}

void WindowsConsole::endProgram() {
    restore();
    std::exit(0);
}

void WindowsConsole::ScanSource::install() {
    // Empties the ring buffer; bytes queued but not yet read are dropped.
    head_ = 0;
    count_ = 0;
}

std::uint8_t WindowsConsole::ScanSource::nextByte() {
    // A key event can give up to 6 bytes, or none, in which case the next key event is read.
    while (count_ == 0) {
        KEY_EVENT_RECORD k{};
        console_.nextKeyEvent(k);
        std::uint8_t bytes[6];
        const int n = consoleScanBytes(plain(k), bytes);
        for (int i = 0; i < n; ++i) {
            // Bytes enter at head_ + count_, taken modulo the buffer size, so they wrap around the
            // ring.
            pending_[(head_ + count_++) % sizeof pending_] = bytes[i];
        }
    }
    const std::uint8_t b = pending_[head_];
    head_ = (head_ + 1) % static_cast<int>(sizeof pending_);
    --count_;
    return b;
}

void WindowsConsole::ScanSource::restore() {
    // Empties the ring buffer, so no bytes queued here are read afterwards.
    head_ = 0;
    count_ = 0;
}

}  // namespace kqv::winconsole
