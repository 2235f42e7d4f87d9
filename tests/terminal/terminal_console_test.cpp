#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "support/compiled_terminfo.h"
#include "support/pipe_terminal.h"

namespace kqv::test {
namespace {

using Frame = std::array<std::uint8_t, platform::videoBytes>;

Frame blankFrame() {
    Frame f{};
    for (int i = 0; i < platform::screenCols * platform::screenRows; ++i) {
        f[i * 2] = ' ';
        f[i * 2 + 1] = 0x07;
    }
    return f;
}

void put(Frame& f, int row, int col, std::uint8_t ch, std::uint8_t attr) {
    f[(row * 80 + col) * 2] = ch;
    f[(row * 80 + col) * 2 + 1] = attr;
}

// Padding characters (NUL) some terminals need are left out.
bool contains(std::string haystack, const std::string& needle) {
    std::erase(haystack, '\0');
    return haystack.find(needle) != std::string::npos;
}

const platform::CursorState hidden{25, 0, 0x0607};

TEST(TerminalConsoleTest, DepthFollowsTheTerminalType) {
    struct Case {
        const char* term;
        platform::ColourDepth depth;
    };
    for (const Case& c : {Case{"xterm-256color", platform::ColourDepth::colours16all},
                          Case{"xterm", platform::ColourDepth::colours8},
                          Case{"linux", platform::ColourDepth::colours8},
                          Case{"vt100", platform::ColourDepth::mono}}) {
        PipeTerminal t;
        ASSERT_TRUE(t.open(c.term)) << c.term;
        EXPECT_EQ(t.console.depth(), c.depth) << c.term;
        EXPECT_EQ(t.console.monochrome(), c.depth == platform::ColourDepth::mono) << c.term;
    }
}

TEST(TerminalConsoleTest, FirstFrameShowsGlyphsInPcColoursOnTheAlternateScreen) {
    PipeTerminal t;
    ASSERT_TRUE(t.open("xterm-256color"));
    Frame f = blankFrame();
    put(f, 0, 0, 'A', 0x1E);   // yellow on blue
    put(f, 0, 1, 0xB0, 0x4F);  // bright white on red
    put(f, 0, 2, 0x01, 0x07);
    put(f, 0, 3, 0x00, 0x07);
    put(f, 0, 4, 0xDA, 0x07);
    t.console.present(f.data(), hidden);
    const std::string out = t.drain();
    EXPECT_TRUE(contains(out, "\x1b[?1049h"));
    EXPECT_TRUE(contains(out, "\x1b[93m\x1b[44mA"));
    EXPECT_TRUE(contains(out, "\x1b[97m\x1b[41m\u2591"));
    EXPECT_TRUE(contains(out, "\u263A \u250C"));
}

TEST(TerminalConsoleTest, OnlyChangedCellsAreSent) {
    PipeTerminal t;
    ASSERT_TRUE(t.open("xterm-256color"));
    Frame f = blankFrame();
    t.console.present(f.data(), hidden);
    t.drain();

    t.console.present(f.data(), hidden);
    EXPECT_EQ(t.drain(), "");

    put(f, 12, 40, 0xDB, 0x07);
    t.console.present(f.data(), hidden);
    const std::string out = t.drain();
    // One cursor move, the colours, the glyph, and the attribute reset
    // ncurses sends at the end of every update.
    EXPECT_TRUE(contains(out, "\x1b[13;41H"));
    EXPECT_TRUE(contains(out, "\u2588"));
    EXPECT_LE(out.size(), 48u) << out;
}

TEST(TerminalConsoleTest, CursorShownInItsShapeAndHiddenOnRow25) {
    PipeTerminal t;
    ASSERT_TRUE(t.open("xterm-256color"));
    Frame f = blankFrame();
    t.console.present(f.data(), hidden);
    EXPECT_TRUE(contains(t.drain(), "\x1b[?25l"));

    t.console.present(f.data(), {5, 10, 0x0607});
    std::string out = t.drain();
    EXPECT_TRUE(contains(out, "\x1b[6;11H")) << out;
    EXPECT_TRUE(contains(out, "\x1b[?25h"));
    EXPECT_TRUE(contains(out, "\x1b[3 q"));  // underline

    t.console.present(f.data(), {5, 11, 0x0307});
    out = t.drain();
    EXPECT_TRUE(contains(out, "\x1b[1 q"));  // block
    EXPECT_FALSE(contains(out, "\x1b[?25"));

    t.console.present(f.data(), {25, 0, 0x0307});
    EXPECT_TRUE(contains(t.drain(), "\x1b[?25l"));

    // Leaving resets the shape, shows the cursor, leaves the alternate screen.
    t.console.close();
    out = t.drain();
    EXPECT_TRUE(contains(out, "\x1b[0 q"));
    EXPECT_TRUE(contains(out, "\x1b[?25h"));
    EXPECT_TRUE(contains(out, "\x1b[?1049l"));
}

TEST(TerminalConsoleTest, MonochromeDrawsReverseAndBold) {
    PipeTerminal t;
    ASSERT_TRUE(t.open("vt100"));
    Frame f = blankFrame();
    put(f, 0, 0, 'R', 0x70);
    put(f, 0, 1, 'B', 0x0F);
    t.console.present(f.data(), hidden);
    const std::string out = t.drain();
    EXPECT_TRUE(contains(out, "\x1b[0;7m\x0f" "R")) << out;
    EXPECT_TRUE(contains(out, "\x1b[0;1m\x0f" "B")) << out;
}

TEST(TerminalConsoleTest, KeysAreReadAndDecoded) {
    PipeTerminal t;
    ASSERT_TRUE(t.open("xterm-256color"));
    t.type("a\x1b[1;5A\x03\xc3\xa9");
    EXPECT_EQ(t.console.readKey(), 'a');
    EXPECT_EQ(t.console.readKey(), 0x8D00);
    EXPECT_EQ(t.console.readKey(), 0x0003);
    EXPECT_EQ(t.console.readKey(), 0x0082);

    // A lone Esc is answered once the short wait has run out.
    t.type("\x1b");
    EXPECT_EQ(t.console.readKey(), 0x001B);
}

TEST(TerminalConsoleTest, StartAndEndSequences) {
    PipeTerminal t;
    ASSERT_TRUE(t.open("xterm-256color"));
    Frame f = blankFrame();
    t.console.present(f.data(), {3, 3, 0x0607});
    std::string out = t.drain();
    // Keypad transmit and Alt as an Esc prefix (the previous setting kept),
    // on the alternate screen.
    const auto screen = out.find("\x1b[?1049h");
    const auto keypad = out.find("\x1b[?1h\x1b=");
    const auto alt = out.find("\x1b[?1036s\x1b[?1036h");
    ASSERT_NE(keypad, std::string::npos) << out;
    ASSERT_NE(alt, std::string::npos) << out;
    EXPECT_LT(screen, keypad);

    t.console.close();
    out = t.drain();
    const auto keypadOff = out.find("\x1b[?1l\x1b>");
    const auto altBack = out.find("\x1b[?1036r");
    ASSERT_NE(keypadOff, std::string::npos) << out;
    ASSERT_NE(altBack, std::string::npos) << out;
    EXPECT_LT(keypadOff, out.find("\x1b[?1049l"));
    // The cursor shape is the terminal's own again, not a forced block.
    EXPECT_TRUE(contains(out, "\x1b[0 q"));
    EXPECT_FALSE(contains(out, "\x1b[2 q"));
}

TEST(TerminalConsoleTest, Mode1036OnlyForXtermLikeTerminals) {
    for (const char* term : {"linux", "rxvt"}) {
        PipeTerminal t;
        ASSERT_TRUE(t.open(term)) << term;
        t.console.close();
        EXPECT_FALSE(contains(t.drain(), "1036")) << term;
    }
}

TEST(TerminalConsoleTest, TerminalWithoutCursorAddressingIsRefusedBeforeAnythingIsWritten) {
    PipeTerminal t;
    EXPECT_FALSE(t.open("dumb"));
    EXPECT_EQ(t.drain(), "");
    EXPECT_NE(std::string(t.console.error()).find("cannot move the cursor"), std::string::npos)
        << t.console.error();
}

// Entries that exist but cannot address the cursor are refused, each with
// what is wrong with it; only a type without any entry falls back.
TEST(TerminalConsoleTest, GenericAndHardcopyEntriesAreRefusedWithTheirReason) {
    if (!CompiledTerminfo::ticInstalled()) {
        GTEST_SKIP() << "tic is not installed";
    }
    CompiledTerminfo entries;
    ASSERT_TRUE(entries.compile("kqvgeneric|generic line,\n\tgn, am, cols#80, lines#24, cr=\\r, cud1=\\n, bel=^G,\n"
                                "kqvgencup|generic line with cursor addressing,\n"
                                "\tgn, am, cols#80, lines#24, cr=\\r, cud1=\\n, clear=\\E[H\\E[J,"
                                " cup=\\E[%i%p1%d;%p2%dH,\n"
                                "kqvhardcopy|printing terminal,\n\thc, cols#132, cr=\\r, cud1=\\n,\n"));
    struct Case {
        const char* term;
        const char* error;
    };
    for (const Case& c :
         {Case{"kqvgeneric", "terminal type 'kqvgeneric' is generic (no particular terminal) and cannot move the cursor"},
          Case{"kqvgencup", "terminal type 'kqvgencup' is marked generic (no particular terminal)"},
          Case{"kqvhardcopy", "terminal type 'kqvhardcopy' is a hardcopy terminal and cannot move the cursor"}}) {
        SCOPED_TRACE(c.term);
        PipeTerminal t;
        EXPECT_FALSE(t.open(c.term));
        EXPECT_EQ(t.drain(), "");
        EXPECT_STREQ(t.console.error(), c.error);
        EXPECT_STREQ(t.console.note(), "");
    }
    // With the test's entries in place, a type that has none still falls back.
    PipeTerminal unknown;
    ASSERT_TRUE(unknown.open("kqvnosuchtype")) << unknown.console.error();
    EXPECT_STREQ(unknown.console.note(), "kqvcfg: no terminfo entry for TERM 'kqvnosuchtype'; used xterm-256color");
}

TEST(TerminalConsoleTest, TerminalTypeWithoutEntryFallsBackToXterm256) {
    PipeTerminal t;
    ASSERT_TRUE(t.open("kqv-no-such-terminal"));
    EXPECT_STREQ(t.console.note(),
                 "kqvcfg: no terminfo entry for TERM 'kqv-no-such-terminal'; used xterm-256color");
    EXPECT_EQ(t.console.depth(), platform::ColourDepth::colours16all);
    Frame f = blankFrame();
    t.console.present(f.data(), hidden);
    EXPECT_TRUE(contains(t.drain(), "\x1b[?1049h"));

    PipeTerminal known;
    ASSERT_TRUE(known.open("xterm"));
    EXPECT_STREQ(known.console.note(), "");
}

// ESCDELAY lengthens the wait for the rest of an Esc: a sequence whose bytes
// arrive split over a slow link is still one key.
TEST(TerminalConsoleTest, SplitSequenceIsOneKeyWithEscDelayRaised) {
    ::setenv("ESCDELAY", "1000", 1);
    PipeTerminal t;
    const bool opened = t.open("xterm-256color");
    ::unsetenv("ESCDELAY");
    ASSERT_TRUE(opened);
    t.type("\x1b");
    std::thread rest([&t] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        t.type("[A");
    });
    const KeyCode k = t.console.readKey();
    rest.join();
    EXPECT_EQ(k, 0x4800);

    // The default stays short: a lone Esc is not kept waiting for long.
    PipeTerminal quick;
    ASSERT_TRUE(quick.open("xterm-256color"));
    quick.type("\x1b");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(quick.console.readKey(), 0x001B);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

// ESCDELAY beyond what an int holds is kept within range before it is
// narrowed: this negative value, cut to an int, would be a 10-second wait.
TEST(TerminalConsoleTest, EscDelayOutOfRangeIsTheNearestLimit) {
    ::setenv("ESCDELAY", "-4294957296", 1);
    PipeTerminal t;
    const bool opened = t.open("xterm-256color");
    ::unsetenv("ESCDELAY");
    ASSERT_TRUE(opened);
    t.type("\x1b");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(t.console.readKey(), 0x001B);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
}

}  // namespace
}  // namespace kqv::test
