#pragma once
#include <windows.h>

#include <cstdint>

#include "platform/host/console.h"
#include "platform/host/scan_codes.h"
#include "platform/input/console_mouse.h"

namespace kqv::winconsole {

// The display and keyboard on the Windows console: a screen buffer of the
// program's own, made active while it runs, written as cells; keys and the
// mouse read as console input events. The buffer and the input mode found at start are
// given back on every way out: the end of the program, closing the window,
// logging off. Ctrl+Break is a key, as Ctrl+C is.
class WindowsConsole final : public platform::Console {
public:
    // False, with error() saying why, when there is no console to use.
    bool open();
    const char* error() const { return error_; }

    bool monochrome() const override { return false; }
    void present(const std::uint8_t* cells, const platform::CursorState& cursor) override;
    std::uint16_t readKey() override;
    platform::InputEvent readInput() override;
    [[noreturn]] void endProgram() override;

    // Before open: with false, the console's mouse events are not asked for.
    void allowMouse(bool on) { mouseAllowed_ = on; }

    // The break-key capture's source: the scan codes of the key events.
    platform::ScanCodeSource& scanCodes() { return scanSource_; }

    // Gives the kept screen buffer and input mode back. Safe to call more
    // than once, and from the console's control handler.
    static void restore();

private:
    class ScanSource final : public platform::ScanCodeSource {
    public:
        explicit ScanSource(WindowsConsole& c) : console_(c) {}
        void install() override;
        std::uint8_t nextByte() override;
        void restore() override;

    private:
        WindowsConsole& console_;
        std::uint8_t pending_[16] = {};
        int head_ = 0;
        int count_ = 0;
    };

    // Waits for the next key or mouse event; repaints the screen after a
    // resize.
    void nextEvent(INPUT_RECORD& event);
    // The next key event; mouse events meanwhile are dropped.
    void nextKeyEvent(KEY_EVENT_RECORD& key);
    void showRow(int row);

    ScanSource scanSource_{*this};
    const char* error_ = "";
    std::uint8_t shown_[platform::videoBytes] = {};
    bool anyShown_ = false;
    bool mouseAllowed_ = true;
    platform::ConsoleMouse mouse_;
    platform::MouseEvent mice_[platform::ConsoleMouse::maxEvents] = {};
    int miceAt_ = 0;
    int miceCount_ = 0;
};

}  // namespace kqv::winconsole
