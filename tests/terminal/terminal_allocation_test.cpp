// The real terminal backend allocates nothing once it has shown its first
// frame. The terminal library allocates through the C functions, so this
// binary counts those (glibc only, and not under the sanitizers, which own
// malloc themselves).
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/compiled_terminfo.h"
#include "support/pipe_terminal.h"
#include "terminal/terminal_scan_codes.h"

extern "C" {
// glibc's own allocators, declared so that the replacements below can forward to them instead of
// calling themselves again.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
}

namespace {
// Only calls made while this is true are counted. Each test sets it just before the steps under
// test and clears it before its EXPECTs, so setup and gtest's own allocations stay out of the
// count.
bool counting = false;
long allocations = 0;

void count() {
    if (counting) {
        ++allocations;
    }
}
}  // namespace

extern "C" {
// Replaces the C allocator for the whole binary, so every thread's calls go through here. Each
// call is counted and then handed to glibc unchanged.
void* malloc(std::size_t n) {
    count();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    count();
    return __libc_realloc(p, n);
}
}

namespace kqv::test {
namespace {

using Frame = std::array<std::uint8_t, platform::videoBytes>;

void put(Frame& f, int row, int col, std::uint8_t ch, std::uint8_t attr) {
    f[(row * 80 + col) * 2] = ch;
    f[(row * 80 + col) * 2 + 1] = attr;
}

TEST(TerminalAllocation, NoneAfterTheFirstFrame) {
    // Each entry gets its own PipeTerminal and fresh pipes, and the count is reset inside the
    // loop, so one terminal's start-up cannot show up in another's count.
    for (const char* term : {"xterm-256color", "linux", "vt100"}) {
        SCOPED_TRACE(term);
        PipeTerminal t;
        ASSERT_TRUE(t.open(term));
        Frame f{};
        for (int i = 0; i < platform::screenCols * platform::screenRows; ++i) {
            put(f, i / 80, i % 80, 0xB0, 0x07);
        }
        const platform::CursorState hidden{25, 0, 0x0607};
        // The first frame is drawn before counting starts. Row 25 lies past rows 0 to 24, so the
        // cursor is hidden.
        t.console.present(f.data(), hidden);
        // Typed before counting, so building this string and writing it are not counted. The three
        // readKey results expected below (0x8D00, 'q', then 0x82 for the UTF-8 é) show that
        // readKey passes over the two mouse reports between them.
        const std::string keys = "\x1b[1;5Aq\x1b[<0;5;3M\x1b[<0;5;3m\xc3\xa9";
        t.type(keys);

        allocations = 0;
        counting = true;
        // Changed cells, the cursor shown in both shapes and hidden again,
        // keys read and decoded.
        const std::uint8_t styles[] = {0x40, 0x70, 0x71, 0x0F, 0x1E, 0x01, 0x08, 0x9F, 0xCC};
        // Nine cells on a diagonal, each with a different attribute, so colour and style output
        // runs for several combinations at once.
        for (int i = 0; i < 9; ++i) {
            put(f, 1 + i, 1 + i, static_cast<std::uint8_t>('a' + i), styles[i]);
        }
        t.console.present(f.data(), hidden);
        put(f, 12, 40, 0xDB, 0x1E);
        // Two presents with different cursor shape values and then a hidden cursor, so both shapes
        // are drawn and each is switched off again.
        t.console.present(f.data(), {12, 41, 0x0607});
        t.console.present(f.data(), {12, 42, 0x0307});
        t.console.present(f.data(), hidden);
        std::uint16_t read[3];
        for (auto& k : read) {
            k = t.console.readKey();
        }
        // Mouse reports too, read as events.
        t.type("\x1b[<2;1;1M");
        const platform::InputEvent click = t.console.readInput();
        counting = false;

        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(read[0], 0x8D00);
        EXPECT_EQ(read[1], 'q');
        EXPECT_EQ(read[2], 0x82);
        EXPECT_TRUE(click.isMouse());
        // Drained only after counting stops, because drain builds a std::string.
        EXPECT_FALSE(t.drain().empty());
    }
}

// The break-key capture's scan codes, synthesised and from kitty events,
// and the keyboard question at start-up.
TEST(TerminalAllocation, NoneInTheCapture) {
    for (const bool kitty : {false, true}) {
        SCOPED_TRACE(kitty ? "kitty" : "synthesised");
        PipeTerminal t;
        ASSERT_TRUE(t.open("xterm-256color"));
        Frame f{};
        t.console.present(f.data(), {25, 0, 0x0607});
        terminal::TerminalScanCodes source(t.console);
        // The answer to the keyboard question is queued before counting, so chooseScanSource finds
        // it already waiting.
        const std::string answer = kitty ? "\x1b[?0u\x1b[?62c" : "\x1b[?62c";
        // In the kitty case, key events with press and release forms arrive. Both paths must yield
        // the same set 1 codes: Ctrl make 0x1D, F5 make 0x3F, F5 break 0xBF (0x3F|0x80), Ctrl
        // break 0x9D.
        const std::string keys = kitty ? "\x1b[57442;5u\x1b[15;5~\x1b[15;5:3~\x1b[57442;1:3u\x1b[?62c"
                                       : "\x1b[15;5~";
        t.type(answer);

        allocations = 0;
        counting = true;
        t.console.chooseScanSource(nullptr, 1000);
        source.install();
        t.type(keys);
        std::uint8_t bytes[4];
        for (auto& b : bytes) {
            b = source.nextByte();
        }
        // Restored before "q" is typed, so the following readKey shows that ordinary key reading
        // works again inside the counted span.
        source.restore();
        t.type("q");
        const std::uint16_t after = t.console.readKey();
        counting = false;

        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(t.console.kittyKeyboard(), kitty);
        EXPECT_EQ(bytes[0], 0x1D);
        EXPECT_EQ(bytes[1], 0x3F);
        EXPECT_EQ(bytes[2], 0xBF);
        EXPECT_EQ(bytes[3], 0x9D);
        EXPECT_EQ(after, 'q');
    }
}

// A console keyboard whose mode switch allocates nothing.
struct QuietKeyboard : platform::KeyboardModeControl {
    // Starts at 0x03, and the last check expects 0x03 again. That shows restore set back the mode
    // that install read.
    int mode = 0x03;
    bool getMode(int& m) override {
        m = mode;
        return true;
    }
    bool setMode(int m) override {
        mode = m;
        return true;
    }
};

// The console's raw keyboard: switched on and off with signals held.
TEST(TerminalAllocation, NoneInTheConsoleKeyboardCapture) {
    PipeTerminal t;
    ASSERT_TRUE(t.open("linux"));
    QuietKeyboard keyboard;
    platform::RawKeyboard raw(keyboard);
    t.console.chooseScanSource(&raw, 0);
    terminal::TerminalScanCodes source(t.console);
    // Three raw bytes typed, six read back: the expectations check the first, 0xE1, and the last,
    // 0xC5, which is 0x45 with the break bit 0x80 set.
    const std::string pause = "\xe1\x1d\x45";

    allocations = 0;
    counting = true;
    source.install();
    t.type(pause);
    std::uint8_t bytes[6];
    for (auto& b : bytes) {
        b = source.nextByte();
    }
    source.restore();
    t.type("q");
    const std::uint16_t after = t.console.readKey();
    counting = false;

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(bytes[0], 0xE1);
    EXPECT_EQ(bytes[5], 0xC5);
    EXPECT_EQ(after, 'q');
    EXPECT_EQ(keyboard.mode, 0x03);
}

// 80x24 on a terminal with automatic margins and no newline glitch, where
// the bottom-right cell is kept blank: a pseudo-terminal of that size, read
// by a thread into storage of its own.
TEST(TerminalAllocation, NoneAt80x24WithoutTheNewlineGlitch) {
    if (!CompiledTerminfo::ticInstalled()) {
        GTEST_SKIP() << "tic is not installed";
    }
    CompiledTerminfo entries;
    // A minimal entry with am and without xenl. In this mode, writing the bottom-right cell would
    // scroll the screen.
    ASSERT_TRUE(entries.compile("kqvnoxenl|automatic margins without the newline glitch,\n"
                                "\tam, cols#80, lines#24, clear=\\E[H\\E[J, cr=\\r, cud1=\\n,"
                                " cup=\\E[%i%p1%d;%p2%dH, el=\\E[K, sgr0=\\E[m, rev=\\E[7m, bold=\\E[1m,\n"));
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 24;
    ::ioctl(master, TIOCSWINSZ, &ws);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    std::atomic<bool> stop{false};
    // The reader thread is also counted by the global hooks. It therefore reads into a static
    // buffer and keeps nothing, so only the console's allocations are measured.
    std::thread reader([master, &stop] {
        static char sink[4096];
        while (!stop) {
            pollfd fd{master, POLLIN, 0};
            if (::poll(&fd, 1, 20) > 0) {
                [[maybe_unused]] const ssize_t n = ::read(master, sink, sizeof sink);
            }
        }
    });
    std::FILE* in = ::fdopen(::dup(slave), "r");
    std::FILE* out = ::fdopen(::dup(slave), "w");
    {
        terminal::TerminalConsole console;
        ASSERT_TRUE(console.open(in, out, "kqvnoxenl", false));
        Frame f{};
        for (int i = 0; i < platform::screenCols * platform::screenRows; ++i) {
            put(f, i / 80, i % 80, 0xB0, 0x07);
        }
        console.present(f.data(), {25, 0, 0x0607});

        allocations = 0;
        counting = true;
        // Columns 70 to 79 of row 23, the last row at 24 rows, including the bottom-right cell
        // that this terminal must handle without scrolling.
        for (int col = 70; col < 80; ++col) {
            put(f, 23, col, 'y', 0x70);
        }
        console.present(f.data(), {25, 0, 0x0607});
        counting = false;
        EXPECT_EQ(allocations, 0);
    }
    // The reader must be stopped and joined before the streams and descriptors it polls are
    // closed.
    stop = true;
    reader.join();
    std::fclose(in);
    std::fclose(out);
    ::close(slave);
    ::close(master);
}

}  // namespace
}  // namespace kqv::test
