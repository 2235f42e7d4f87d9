#pragma once
#include <termios.h>

#include <cstdint>
#include <cstdio>

#include "platform/cell_style.h"
#include "platform/console.h"
#include "platform/key_decoder.h"

struct screen;

namespace kqv::platform {

// Picks a UTF-8 character set for the program when the environment's locale
// has none, so that the code page 437 glyphs can be shown. False when no
// UTF-8 locale exists.
bool useUtf8Locale();

// The console on a real terminal through ncursesw: the 80x25 cells in the
// top-left corner of the alternate screen, only changed cells sent; keys
// read raw from the terminal and decoded by KeyDecoder.
class TerminalConsole : public Console {
public:
    TerminalConsole() = default;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;
    ~TerminalConsole() override;

    // Takes over the terminal of type term (nullptr: $TERM) that out writes
    // to and in reads from. With takeSignals the terminal is also restored
    // when a signal ends the program, and resizes are followed. False when
    // the terminal cannot be used; error() then says why.
    bool open(std::FILE* in, std::FILE* out, const char* term, bool takeSignals);
    const char* error() const { return error_; }

    // Gives the terminal back exactly as it was found. Safe to call twice.
    void close();

    ColourDepth depth() const { return depth_; }

    bool monochrome() const override { return depth_ == ColourDepth::mono; }
    void present(const std::uint8_t* cells, const CursorState& cursor) override;
    std::uint16_t readKey() override;
    [[noreturn]] void endProgram() override;

private:
    static constexpr int cellCount = screenCols * screenRows;

    void armSignals();
    void paint(bool everything);
    void putCell(int index);
    void placeCursor(bool everything);
    void serviceWake();
    bool terminalTooSmall(int& rows, int& cols) const;
    void showSmallNotice(int rows, int cols);
    void waitForRoom();
    bool readInput(bool keep);

    screen* screen_ = nullptr;
    bool open_ = false;
    int inFd_ = -1;
    int outFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    bool takeSignals_ = false;
    termios original_{};
    termios raw_{};
    bool haveOriginal_ = false;
    bool haveRaw_ = false;

    ColourDepth depth_ = ColourDepth::mono;
    KeyDecoder decoder_;

    std::uint8_t wanted_[videoBytes] = {};
    std::uint8_t shown_[videoBytes] = {};
    CursorState wantedCursor_{};
    CursorState shownCursor_{};
    bool painted_ = false;
    bool tooSmall_ = false;

    bool hasShapes_ = false;  // terminfo Ss
    bool hasAlternateScreen_ = false;
    int shownVisibility_ = -1;
    int shownShape_ = -1;

    char shapeReset_[32] = {};
    char shapeBlock_[32] = {};
    char shapeUnderline_[32] = {};
    char clear_[64] = {};
    char leave_[256] = {};
    char enter_[128] = {};
    char notice_[96] = {};
    char error_[160] = {};
};

}  // namespace kqv::platform
