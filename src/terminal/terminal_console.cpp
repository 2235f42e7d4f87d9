#include "terminal/terminal_console.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <optional>

#include "platform/output/cp437.h"
#include "terminal/terminal_mouse.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminfo_entry.h"

// term.h defines these as macros for the terminfo strings.
#undef lines
#undef columns

namespace kqv::terminal {

using platform::CellStyle;
using platform::cellStyle;
using platform::chooseColourDepth;
using platform::colourPair;
using platform::cp437ToUnicode;
using platform::CursorState;
using platform::flavourOf;
using platform::hasUnsavedChanges;
using platform::KeyDecoder;
using platform::screenCols;
using platform::screenRows;
using platform::TerminalFlavour;
namespace kitty = platform::kitty;

namespace {

bool localeIsUtf8() {
    const char* set = nl_langinfo(CODESET);
    return set != nullptr && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

// A terminfo string capability, or nullptr when the terminal lacks it.
const char* capability(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// Renders terminfo strings (padding and all) into a buffer, for output
// that does not go through ncurses.
char* collectAt = nullptr;
char* collectEnd = nullptr;

int collectChar(int c) {
    if (collectAt + 1 < collectEnd) {
        *collectAt++ = static_cast<char>(c);
        *collectAt = 0;
    }
    return c;
}

void appendRendered(char* buffer, std::size_t size, const char* s) {
    collectAt = buffer + std::strlen(buffer);
    collectEnd = buffer + size;
    tputs(s, 1, collectChar);
}

void appendCapability(char* buffer, std::size_t size, const char* name) {
    const char* s = capability(name);
    if (s != nullptr) {
        appendRendered(buffer, size, s);
    }
}

// tparm keeps every string it has parsed, and its output, in storage that it
// allocates on first use. Each parameterised string that an update may send
// goes through it once, with wide parameters, so that the storage has its
// working size before the first frame.
void primeParameterStrings() {
    for (const char* name : {"cup", "hpa", "vpa", "cuf", "cub", "cuu", "cud", "ech", "rep", "ich", "dch", "il",
                             "dl", "csr", "indn", "rin", "setaf", "setab", "setf", "setb"}) {
        if (const char* s = capability(name)) {
            tparm(const_cast<char*>(s), 255L, 255L, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
        }
    }
    if (const char* sgr = capability("sgr")) {
        tparm(const_cast<char*>(sgr), 1L, 1L, 1L, 1L, 1L, 1L, 1L, 1L, 1L);
    }
}

void appendShape(char* buffer, std::size_t size, const char* shapeSet, int shape) {
    appendRendered(buffer, size,
                   tparm(const_cast<char*>(shapeSet), static_cast<long>(shape), 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L));
}

bool makePipe(int& readEnd, int& writeEnd) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return false;
    }
    for (int fd : fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    readEnd = fds[0];
    writeEnd = fds[1];
    return true;
}

// Glyphs of the 256 bytes as this locale can show them in one column each.
wchar_t glyphs[256];

void buildGlyphs() {
    for (int b = 0; b < 256; ++b) {
        const auto w = static_cast<wchar_t>(cp437ToUnicode(static_cast<std::uint8_t>(b)));
        glyphs[b] = ::wcwidth(w) == 1 ? w : L'?';
    }
}

// Cursor shapes sent with DECSCUSR: blinking, as on the PC.
constexpr int blockShape = 1;
constexpr int underlineShape = 3;

bool isBlock(std::uint16_t shape) { return (shape >> 8) < 6; }

bool isVisible(const CursorState& c) {
    // Row 25 hides the cursor, as does a start line with bit 5 set.
    return c.row < screenRows && c.col < screenCols && (c.shape & 0x2000) == 0;
}

}  // namespace

bool useUtf8Locale() {
    std::setlocale(LC_ALL, "");
    if (localeIsUtf8()) {
        return true;
    }
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr && localeIsUtf8()) {
            return true;
        }
    }
    return false;
}

TerminalConsole::~TerminalConsole() { close(); }

// Refuses a terminal type that cannot address the cursor, and takes
// xterm-256color for one that has no terminfo entry at all (a terminal type
// carried over SSH, or one whose entry is not installed). Writes nothing.
bool TerminalConsole::checkTerminalType(const char*& term) {
    static constexpr const char* fallback = "xterm-256color";
    // The description read here is dropped again, and whichever one was
    // current (another screen's) is current again. The library keeps the
    // description of a type it turns down (hardcopy, generic) as current;
    // one it found nothing for leaves no description, or none at all.
    TERMINAL* const before = cur_term;
    int status = 0;
    bool usable = setupterm(const_cast<char*>(term), outFd_, &status) == OK;
    if (!usable && (cur_term == nullptr || cur_term == before)) {
        set_curterm(before);
        if (status == -1) {
            std::snprintf(error_, sizeof error_, "no terminal descriptions (terminfo) are installed");
            return false;
        }
        switch (findEntryFile(term)) {
            case EntryFile::generic:
                std::snprintf(error_, sizeof error_,
                              "terminal type '%.40s' is generic (no particular terminal) and cannot move the cursor",
                              term);
                return false;
            case EntryFile::unreadable:
                std::snprintf(error_, sizeof error_, "the terminfo entry of terminal type '%.40s' cannot be used",
                              term);
                return false;
            case EntryFile::none: break;
        }
        std::snprintf(note_, sizeof note_, "kqvcfg: no terminfo entry for TERM '%.30s'; used %s", term, fallback);
        term = fallback;
        if (setupterm(const_cast<char*>(term), outFd_, &status) != OK) {
            if (cur_term != nullptr && cur_term != before) {
                del_curterm(cur_term);
            }
            set_curterm(before);
            std::snprintf(error_, sizeof error_, "no terminfo entry for '%.60s' either", term);
            return false;
        }
        usable = true;
    }
    const bool addressable = capability("cup") != nullptr;
    const bool hardcopy = tigetflag(const_cast<char*>("hc")) == 1;
    const bool generic = tigetflag(const_cast<char*>("gn")) == 1;
    del_curterm(cur_term);
    set_curterm(before);
    if (hardcopy) {
        std::snprintf(error_, sizeof error_, "terminal type '%.40s' is a hardcopy terminal and cannot move the cursor",
                      term);
        return false;
    }
    if (!addressable) {
        std::snprintf(error_, sizeof error_, "terminal type '%.40s' cannot move the cursor", term);
        return false;
    }
    if (!usable) {
        // Marked generic but with cursor addressing, or turned down for a
        // reason of the library's own: it would refuse to start on it.
        std::snprintf(error_, sizeof error_, "terminal type '%.40s' %s", term,
                      generic ? "is marked generic (no particular terminal)" : "cannot be used");
        return false;
    }
    return true;
}

// The modes set once the program's screen is up (start_, and enter_ after a
// stop) and undone on every way out (stop_, and leave_ from a signal).
void TerminalConsole::buildModeStrings() {
    start_[0] = stop_[0] = leave_[0] = enter_[0] = 0;
    appendCapability(start_, sizeof start_, "smkx");
    if (xtermModes_) {
        // Alt with a key as an Esc prefix, the previous setting kept.
        appendRendered(start_, sizeof start_, "\x1b[?1036s\x1b[?1036h");
    }
    if (mouse_) {
        appendRendered(start_, sizeof start_, mouseOn);
    }
    if (kitty_) {
        appendRendered(stop_, sizeof stop_, kitty::pop);
    }
    if (mouse_) {
        appendRendered(stop_, sizeof stop_, mouseOff);
    }
    appendCapability(stop_, sizeof stop_, "rmkx");
    if (xtermModes_) {
        appendRendered(stop_, sizeof stop_, "\x1b[?1036r");
    }

    appendRendered(leave_, sizeof leave_, stop_);
    appendCapability(leave_, sizeof leave_, "sgr0");
    appendCapability(leave_, sizeof leave_, "clear");
    appendCapability(leave_, sizeof leave_, "cnorm");
    appendCapability(leave_, sizeof leave_, "rmcup");
    appendCapability(enter_, sizeof enter_, "smcup");
    if (kitty_) {
        appendRendered(enter_, sizeof enter_, kitty::pushDisambiguate);
    }
    appendRendered(enter_, sizeof enter_, start_);
    appendCapability(enter_, sizeof enter_, "civis");
}

bool TerminalConsole::open(std::FILE* in, std::FILE* out, const char* term, bool takeSignals) {
    inFd_ = ::fileno(in);
    outFd_ = ::fileno(out);
    if (term == nullptr) {
        term = std::getenv("TERM");
    }
    if (term == nullptr || *term == 0) {
        std::snprintf(error_, sizeof error_, "the terminal type is not set (TERM)");
        return false;
    }
    decoder_ = KeyDecoder(flavourOf(term));
    xtermModes_ = flavourOf(term) == TerminalFlavour::xterm;
    if (!checkTerminalType(term)) {
        return false;
    }
    if (const char* delay = std::getenv("ESCDELAY"); delay != nullptr && *delay != 0) {
        char* end = nullptr;
        // Kept within range before it is narrowed: out-of-range values,
        // however large, are taken as the nearest limit.
        const long ms = std::strtol(delay, &end, 10);
        if (*end == 0) {
            decoder_.setEscWait(ms > KeyDecoder::maxEscWaitMs ? KeyDecoder::maxEscWaitMs
                                : ms < 0                      ? 0
                                                              : static_cast<int>(ms));
        }
    }
    if (!makePipe(wakeRead_, wakeWrite_)) {
        std::snprintf(error_, sizeof error_, "cannot create a pipe: %s", std::strerror(errno));
        return false;
    }
    haveOriginal_ = ::tcgetattr(inFd_, &original_) == 0;
    if (haveOriginal_) {
        // Started in the background (`kqvcfg &`): nothing is written, and
        // no answer asked of the terminal, until the shell brings the
        // program to the foreground.
        signals::setModeInForeground(inFd_, original_);
    }
    takeSignals_ = takeSignals;
    if (takeSignals_) {
        // Before ncurses starts, so that it leaves these signals to us.
        signals::install(wakeWrite_);
    }

    // From the moment ncurses takes the terminal until the handlers know how
    // to give it back, with every text complete, signals wait.
    std::optional<signals::SignalsHeld> hold;
    hold.emplace();
    screen_ = newterm(term, out, in);
    if (screen_ == nullptr) {
        std::snprintf(error_, sizeof error_, "cannot use the terminal type '%.60s'", term);
        signals::disarm();
        closeWakePipe();
        return false;
    }
    set_term(screen_);
    open_ = true;
    mouse_ = mouseAllowed_ && reportsMouse(term, capability("kmous") != nullptr);
    marginScrolls_ = tigetflag(const_cast<char*>("am")) == 1 && tigetflag(const_cast<char*>("xenl")) != 1;
    raw();
    noecho();
    nonl();
    typeahead(-1);  // never cut an update short because keys are waiting
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, TRUE);
    if (LINES != screenRows || COLS != screenCols) {
        // ncurses is told of 80x25 only: a larger terminal shows the screen
        // in its top-left corner, a smaller one the notice.
        resizeterm(screenRows, screenCols);
    }

    if (has_colors() && start_color() == OK) {
        depth_ = chooseColourDepth(COLORS, COLOR_PAIRS);
        // Pair 0, never used for a cell, keeps the terminal's own colours,
        // so that blank areas are cleared rather than painted.
        use_default_colors();
    }
    for (int bg = 0; bg < 16; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            const int pair = colourPair(static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), depth_);
            if (pair != 0) {
                init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
            }
        }
    }
    buildGlyphs();

    // The cursor shapes are rendered once, here.
    const char* shapeSet = capability("Ss");
    hasShapes_ = shapeSet != nullptr;
    shapeReset_[0] = shapeBlock_[0] = shapeUnderline_[0] = 0;
    if (hasShapes_) {
        // The terminal's own default shape, which the user may have chosen;
        // terminfo's Se often forces a steady block instead.
        appendRendered(shapeReset_, sizeof shapeReset_, "\x1b[0 q");
        appendShape(shapeBlock_, sizeof shapeBlock_, shapeSet, blockShape);
        appendShape(shapeUnderline_, sizeof shapeUnderline_, shapeSet, underlineShape);
    }

    // The screen is cleared on the way out, as the video mode set at the
    // end does on the PC: before leaving the alternate screen (so that no
    // terminal carries its lines over), or in its place where there is none.
    appendCapability(clear_, sizeof clear_, "clear");
    hasAlternateScreen_ = capability("rmcup") != nullptr;
    buildModeStrings();

    if (haveOriginal_) {
        // Every key arrives as it is typed: no signals from Ctrl+C, Ctrl+Z
        // or Ctrl+\, no flow control on Ctrl+S and Ctrl+Q, no translation.
        raw_ = original_;
        raw_.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                              IXON | IXOFF);
        raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        raw_.c_cc[VMIN] = 1;
        raw_.c_cc[VTIME] = 0;
        ::tcsetattr(inFd_, TCSANOW, &raw_);
        haveRaw_ = true;
        def_prog_mode();
    }
    armSignals();
    hold.reset();

    // Nothing is left to allocate while the program runs: tparm has seen every
    // string it will be given, and ncurses, which sets up its tables for
    // matching lines on the first update that is not a full repaint, gets
    // two updates here, a full one and an empty one.
    primeParameterStrings();
    curs_set(0);  // hidden until a frame places it
    shownVisibility_ = 0;
    wnoutrefresh(stdscr);
    doupdate();
    doupdate();
    // Keypad keys in the form the terminal's entry describes, Alt as an
    // Esc prefix.
    signals::writeAll(outFd_, start_);

    fitTerminal();
    return true;
}

// Tells the handlers how to give the terminal back. Called with signals
// held and every text complete, before the modes it undoes are sent.
void TerminalConsole::armSignals() {
    if (!takeSignals_ || !haveOriginal_) {
        return;
    }
    signals::Restore r;
    r.inFd = inFd_;
    r.outFd = outFd_;
    r.original = original_;
    r.raw = haveRaw_ ? raw_ : original_;
    r.leave = leave_;
    r.enter = enter_;
    r.shapeReset = shapeReset_;
    r.note = note_;
    signals::arm(r);
}

void TerminalConsole::close() {
    if (!open_) {
        return;
    }
    open_ = false;
    // A signal meanwhile waits until the terminal is as it was found, and
    // then only ends the program.
    signals::SignalsHeld hold;
    if (capturing_) {
        leaveScanCodes(false);
    }
    signals::disarm();
    if (shownShape_ != -1) {
        signals::writeAll(outFd_, shapeReset_);
    }
    signals::writeAll(outFd_, stop_);
    signals::writeAll(outFd_, clear_);
    endwin();
    if (!hasAlternateScreen_) {
        signals::writeAll(outFd_, clear_);
    }
    if (haveOriginal_) {
        ::tcsetattr(inFd_, TCSADRAIN, &original_);
    }
    delscreen(screen_);
    screen_ = nullptr;
    hasShapes_ = false;
    closeWakePipe();
}

void TerminalConsole::closeWakePipe() {
    ::close(wakeRead_);
    ::close(wakeWrite_);
    wakeRead_ = wakeWrite_ = -1;
}

void TerminalConsole::endProgram() {
    close();
    if (note_[0] != 0) {
        std::fprintf(stderr, "%s\n", note_);
    }
    std::exit(0);
}

void TerminalConsole::present(const std::uint8_t* cells, const CursorState& cursor) {
    std::memcpy(wanted_, cells, sizeof wanted_);
    wantedCursor_ = cursor;
    serviceWake();
    if (!tooSmall_) {
        paint(!painted_);
    }
}

void TerminalConsole::putCell(int index) {
    if (index == leastRows * screenCols - 1 && shownRows_ == leastRows && marginScrolls_) {
        // ncurses, told of 25 rows, would write the terminal's bottom-right
        // cell as any other, and the terminal would scroll. The cell keeps
        // the blank the screen was cleared with, which ncurses never sends.
        const wchar_t space[2] = {L' ', 0};
        cchar_t blank;
        setcchar(&blank, space, A_NORMAL, 0, nullptr);
        mvwadd_wch(stdscr, leastRows - 1, screenCols - 1, &blank);
        return;
    }
    const std::uint8_t ch = wanted_[index * 2];
    const CellStyle s = cellStyle(wanted_[index * 2 + 1], depth_);
    attr_t attrs = A_NORMAL;
    if (s.bold) {
        attrs |= A_BOLD;
    }
    if (s.dim) {
        attrs |= A_DIM;
    }
    if (s.reverse) {
        attrs |= A_REVERSE;
    }
    if (s.underline) {
        attrs |= A_UNDERLINE;
    }
    const wchar_t text[2] = {s.blank ? L' ' : glyphs[ch], 0};
    cchar_t cell;
    setcchar(&cell, text, attrs, static_cast<short>(colourPair(s.fg, s.bg, depth_)), nullptr);
    // The last cell of the screen cannot move the cursor on and reports
    // that; the cell is written all the same.
    mvwadd_wch(stdscr, index / screenCols, index % screenCols, &cell);
}

void TerminalConsole::paint(bool everything) {
    bool changed = everything;
    // Cells of rows the terminal does not have are not drawn.
    const int shownCells = shownRows_ * screenCols;
    for (int i = 0; i < shownCells; ++i) {
        if (everything || wanted_[i * 2] != shown_[i * 2] || wanted_[i * 2 + 1] != shown_[i * 2 + 1]) {
            putCell(i);
            changed = true;
        }
    }
    std::memcpy(shown_, wanted_, sizeof shown_);
    const bool cursorMoved = wantedCursor_.row != shownCursor_.row || wantedCursor_.col != shownCursor_.col ||
                             wantedCursor_.shape != shownCursor_.shape;
    if (!changed && !cursorMoved) {
        return;
    }
    if (everything) {
        clearok(curscr, TRUE);
    }
    placeCursor(everything);
    painted_ = true;
}

void TerminalConsole::placeCursor(bool everything) {
    const CursorState& c = wantedCursor_;
    const bool visible = isVisible(c) && c.row < shownRows_;
    // Without a cursor-shape capability the block is the "very visible" cursor.
    const int visibility = !visible ? 0 : (!hasShapes_ && isBlock(c.shape)) ? 2 : 1;
    if (everything) {
        // The terminal may have been reset meanwhile: send visibility and
        // shape anew (-1 for the shape still means it was never changed).
        shownVisibility_ = -1;
        shownShape_ = shownShape_ == -1 ? -1 : 0;
    }
    if (visibility == 0) {
        leaveok(stdscr, TRUE);
        if (shownVisibility_ != 0) {
            curs_set(0);
            shownVisibility_ = 0;
        }
    } else {
        leaveok(stdscr, FALSE);
        wmove(stdscr, c.row, c.col);
    }
    wnoutrefresh(stdscr);
    doupdate();
    if (visibility != 0) {
        // Shown only once it stands in its place.
        if (visibility != shownVisibility_) {
            if (shownVisibility_ == -1) {
                curs_set(0);
            }
            if (curs_set(visibility) == ERR) {
                curs_set(1);
            }
            shownVisibility_ = visibility;
        }
        const int shape = isBlock(c.shape) ? blockShape : underlineShape;
        if (hasShapes_ && shape != shownShape_) {
            signals::noteShapeChanged();  // before the change, so that a signal undoes it
            signals::writeAll(outFd_, shape == blockShape ? shapeBlock_ : shapeUnderline_);
            shownShape_ = shape;
        }
    }
    shownCursor_ = c;
}

bool TerminalConsole::terminalTooSmall(int& rows, int& cols) const {
    winsize ws{};
    if (::ioctl(outFd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
        return false;  // size unknown: assume it fits
    }
    rows = ws.ws_row;
    cols = ws.ws_col;
    return rows < leastRows || cols < screenCols;
}

// Rows 0-23 are the working area; the title row is shown where there is room.
bool TerminalConsole::fitTerminal() {
    int rows = 0;
    int cols = 0;
    tooSmall_ = terminalTooSmall(rows, cols);
    if (tooSmall_) {
        showSmallNotice(rows, cols);
    } else {
        quitRefused_ = false;  // the next notice starts without its third line
        fitRows(rows);
    }
    return !tooSmall_;
}

void TerminalConsole::fitRows(int rows) {
    const int fit = rows >= screenRows || rows <= 0 ? screenRows : leastRows;
    if (fit == shownRows_) {
        return;
    }
    shownRows_ = fit;
    if (fit < screenRows) {
        // ncurses keeps 25 rows; the last one is left blank so that it is
        // never drawn on a terminal that lacks it.
        wmove(stdscr, leastRows, 0);
        wclrtoeol(stdscr);
    }
}

void TerminalConsole::showSmallNotice(int rows, int cols) {
    static constexpr const char* howToQuit = "Esc, Ctrl+C or q quits.";
    static constexpr const char* howToGoOn = "Enlarge the terminal to go on.";
    static constexpr const char* howToDrop = "Ctrl+C quits without saving.";
    static constexpr const char* notQuit = "Changes not saved: Esc and q do not quit.";
    const bool unsaved = hasUnsavedChanges();
    const int length =
        std::snprintf(notice_, sizeof notice_, "KQVCFG needs at least 80x24, not %dx%d.", cols, rows);
    werase(stdscr);
    // Short of the last column, so that the terminal never wraps; the way
    // out on the next row where there is one.
    auto line = [cols](int row, const char* text, int textLength) {
        const int room = cols - 1 < textLength ? cols - 1 : textLength;
        if (room > 0) {
            mvwaddnstr(stdscr, row, 0, text, room);
        }
    };
    line(0, notice_, length);
    const char* const ways[3] = {unsaved ? howToGoOn : howToQuit, unsaved ? howToDrop : nullptr,
                                 unsaved && quitRefused_ ? notQuit : nullptr};
    for (int i = 0; i < 3 && i + 1 < rows && ways[i] != nullptr; ++i) {
        line(i + 1, ways[i], static_cast<int>(std::strlen(ways[i])));
    }
    leaveok(stdscr, TRUE);
    curs_set(0);
    shownVisibility_ = 0;
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
    painted_ = false;  // the cells must all be drawn again
}

// After a resize or a continue: the notice while the terminal is too small,
// else the whole screen again.
void TerminalConsole::serviceWake() {
    char drain[64];
    bool woken = false;
    while (::read(wakeRead_, drain, sizeof drain) > 0) {
        woken = true;
    }
    if (!woken) {
        return;
    }
    if (fitTerminal()) {
        paint(true);
    }
}

// Reads what the terminal has sent; the bytes are decoded when keep is set
// and dropped otherwise. False when the terminal is gone.
bool TerminalConsole::readBytes(bool keep) {
    std::uint8_t buffer[32];
    const ssize_t n = ::read(inFd_, buffer, sizeof buffer);
    if (n < 0) {
        return errno == EINTR || errno == EAGAIN;
    }
    if (n == 0) {
        return false;
    }
    for (ssize_t i = 0; keep && i < n; ++i) {
        decoder_.feed(buffer[i]);
    }
    return true;
}

// Blocks until the terminal has input (true), or until waitMs have passed
// (the decoder is told), a signal came, the wake pipe was serviced or a
// capture was held for the notice (false). A failed wait ends the program.
bool TerminalConsole::waitForInput(int waitMs) {
    if (capturing_ && tooSmall_) {
        holdScanCodes();
        return false;
    }
    pollfd fds[2] = {{inFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, waitMs);
    if (ready < 0) {
        if (errno == EINTR || errno == EAGAIN) {
            return false;
        }
        endProgram();
    }
    if (ready == 0) {
        decoder_.waitExpired();
        return false;
    }
    if (fds[1].revents != 0) {
        serviceWake();
        if (capturing_ && tooSmall_) {
            holdScanCodes();
            return false;
        }
    }
    return fds[0].revents != 0;
}

// While the notice is up no key reaches the break-key capture: the
// terminal's keyboard is its own again, the notice's keys act as they do
// anywhere, and once there is room the capture starts over, nothing typed
// meanwhile kept.
void TerminalConsole::holdScanCodes() {
    leaveScanCodes(true);
    waitForRoom();
    beginScanCodes();
}

// Blocks until the terminal is large enough again. Ctrl+C ends the
// program, as do Esc and q when nothing unsaved would be lost, as the
// notice says; other keys typed meanwhile are dropped: their effect could
// not be seen. A user who has just shrunk the window presses Esc to be rid
// of the notice, not to throw the edits away.
void TerminalConsole::waitForRoom() {
    decoder_.reset();
    while (tooSmall_) {
        // Mouse events are read and dropped with the keys.
        while (decoder_.hasInput()) {
            const KeyCode k = decoder_.takeInput().key;
            const bool quitKey = k == key::esc || k == 'q' || k == 'Q';
            if (k == 0x0003 || (quitKey && !hasUnsavedChanges())) {
                endProgram();
            }
            if (quitKey && !quitRefused_) {
                // Says why the key did nothing.
                quitRefused_ = true;
                int rows = 0;
                int cols = 0;
                if (terminalTooSmall(rows, cols)) {
                    showSmallNotice(rows, cols);
                }
            }
        }
        if (waitForInput(decoder_.waitMs()) && !readBytes(true)) {
            endProgram();
        }
    }
    decoder_.reset();
}

platform::InputEvent TerminalConsole::readInput() {
    for (;;) {
        if (tooSmall_) {
            waitForRoom();
        }
        if (decoder_.hasInput()) {
            return decoder_.takeInput();
        }
        readMore();
    }
}

std::uint16_t TerminalConsole::readKey() {
    for (;;) {
        const platform::InputEvent e = readInput();
        if (!e.isMouse()) {
            return e.key;
        }
    }
}

// Waits for the terminal's next bytes and decodes them.
void TerminalConsole::readMore() {
    if (waitForInput(decoder_.waitMs()) && !readBytes(true)) {
        // The terminal has gone (hung up): nobody is left to answer.
        endProgram();
    }
}

}  // namespace kqv::terminal
