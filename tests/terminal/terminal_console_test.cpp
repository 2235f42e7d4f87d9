#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>

#include "terminal/pipe_terminal.h"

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
    for (const Case& c : {Case{"xterm-256color", platform::ColourDepth::colours16},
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

}  // namespace
}  // namespace kqv::test
