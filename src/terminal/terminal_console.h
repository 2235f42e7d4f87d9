#pragma once
#include <termios.h>

#include <cstdint>
#include <cstdio>

#include "platform/host/console.h"
#include "platform/host/raw_keyboard.h"
#include "platform/input/console_scan_filter.h"
#include "platform/input/key_decoder.h"
#include "platform/input/kitty_keys.h"
#include "platform/input/scan_synthesis.h"
#include "platform/output/cell_style.h"

struct screen;

namespace kqv::terminal {

// Picks a UTF-8 character set for the program when the environment's locale
// has none, so that the code page 437 glyphs can be shown. False when no
// UTF-8 locale exists.
bool useUtf8Locale();

// The console on a real terminal through ncursesw: the 80x25 cells in the
// top-left corner of the alternate screen, only changed cells sent; keys
// read raw from the terminal and decoded by KeyDecoder.
class TerminalConsole : public platform::Console {
public:
    TerminalConsole() = default;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;
    ~TerminalConsole() override;

    // Where the break-key capture's scan codes come from.
    enum class ScanSource : std::uint8_t {
        synthesised,  // each decoded key made into the bytes a PC keyboard sends
        kitty,        // the kitty keyboard protocol's press and release events
        rawKeyboard,  // a Linux virtual console's raw keyboard mode
    };

    // How long the terminal is given to answer the keyboard question.
    static constexpr int answerWaitMs = 250;

    // Takes over the terminal of type term (nullptr: $TERM) that out writes
    // to and in reads from. With takeSignals the terminal is also restored
    // when a signal ends the program, and resizes are followed. False when
    // the terminal cannot be used; error() then says why. A terminal type
    // without a terminfo entry is taken as xterm-256color, and note() says so;
    // one that cannot address the cursor is refused before anything is written.
    bool open(std::FILE* in, std::FILE* out, const char* term, bool takeSignals);
    // Before open: with false, mouse reporting is never turned on.
    void allowMouse(bool on) { mouseAllowed_ = on; }
    // The terminal reports the mouse while the program runs.
    bool mouseReporting() const { return mouse_; }
    const char* error() const { return error_; }
    // A line for standard error once the program has ended, or "".
    const char* note() const { return note_; }

    // Chooses once where scan codes come from: the console's raw keyboard
    // when console can switch it (nullptr: not tried), else the kitty
    // protocol when the terminal answers the question within waitMs (and
    // then keeps its "disambiguate" mode for the whole run), else synthesis.
    void chooseScanSource(platform::RawKeyboard* console, int waitMs);
    ScanSource scanSource() const { return source_; }
    bool kittyKeyboard() const { return kitty_; }

    // The scan-code source of the break-key capture (see ScanCodeSource).
    void beginScanCodes();
    std::uint8_t nextScanByte();
    void endScanCodes();

    // Gives the terminal back exactly as it was found. Safe to call twice.
    void close();

    platform::ColourDepth depth() const { return depth_; }

    bool monochrome() const override { return depth_ == platform::ColourDepth::mono; }
    void present(const std::uint8_t* cells, const platform::CursorState& cursor) override;
    std::uint16_t readKey() override;
    platform::InputEvent readInput() override;
    [[noreturn]] void endProgram() override;

private:
    static constexpr int cellCount = platform::screenCols * platform::screenRows;
    static constexpr int leastRows = platform::screenRows - 1;

    bool checkTerminalType(const char*& term);
    void closeWakePipe();
    void buildModeStrings();
    bool askKeyboardProtocol(int waitMs);
    void leaveScanCodes(bool settle);
    bool scanByteReady(std::uint8_t& byte);
    void dropPendingInput();
    void forgetInput();
    bool waitForInput(int waitMs);
    void dropUntilAttributes(int waitMs);
    void readReply(platform::kitty::QueryReply& reply, int waitMs);
    void armSignals();
    void paint(bool everything);
    void putCell(int index);
    void placeCursor(bool everything);
    void serviceWake();
    bool terminalTooSmall(int& rows, int& cols) const;
    // Shows the notice on a terminal that is too small, else fits the rows
    // shown to it; true when the screen fits.
    bool fitTerminal();
    void fitRows(int rows);
    void showSmallNotice(int rows, int cols);
    void waitForRoom();
    void holdScanCodes();
    bool readBytes(bool keep);
    void readMore();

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

    platform::ColourDepth depth_ = platform::ColourDepth::mono;
    platform::KeyDecoder decoder_;

    std::uint8_t wanted_[platform::videoBytes] = {};
    std::uint8_t shown_[platform::videoBytes] = {};
    platform::CursorState wantedCursor_{};
    platform::CursorState shownCursor_{};
    bool painted_ = false;
    bool tooSmall_ = false;
    bool quitRefused_ = false;  // Esc or q pressed at the notice while changes are unsaved
    int shownRows_ = platform::screenRows;  // 24 on a terminal of 24 rows: the title row is left out
    // Automatic margins without the newline glitch (xenl): writing the last
    // column of the terminal's last row wraps, and so scrolls the screen.
    bool marginScrolls_ = false;

    bool mouseAllowed_ = true;
    bool mouse_ = false;
    bool xtermModes_ = false;  // mode 1036 (Alt sends Esc) saved, set and restored
    bool kitty_ = false;
    ScanSource source_ = ScanSource::synthesised;
    platform::RawKeyboard* rawKeyboard_ = nullptr;
    bool capturing_ = false;
    platform::kitty::Translator kittyEvents_;
    platform::ScanScript script_;
    int scriptAt_ = 0;
    platform::ConsoleScanFilter consoleBytes_;

    bool hasShapes_ = false;  // terminfo Ss
    bool hasAlternateScreen_ = false;
    int shownVisibility_ = -1;
    int shownShape_ = -1;

    char shapeReset_[32] = {};
    char shapeBlock_[32] = {};
    char shapeUnderline_[32] = {};
    char clear_[64] = {};
    char leave_[256] = {};
    char enter_[192] = {};
    char start_[96] = {};
    char stop_[96] = {};
    char notice_[128] = {};
    char error_[160] = {};
    char note_[160] = {};
};

}  // namespace kqv::terminal
