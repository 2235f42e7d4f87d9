// The break-key capture's scan-code sources of the real terminal backend,
// on pipes: synthesis from decoded keys, the kitty protocol's events, and a
// Linux console's raw keyboard through a fake of its mode switch.
#include <pthread.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_keyboard.h"
#include "support/pipe_terminal.h"
#include "terminal/terminal_scan_codes.h"

namespace kqv::test {
namespace {

#define CSI "\x1b["

using Bytes = std::vector<std::uint8_t>;
using terminal::TerminalConsole;

bool contains(std::string haystack, const std::string& needle) {
    std::erase(haystack, '\0');
    return haystack.find(needle) != std::string::npos;
}

Bytes readBytes(platform::ScanCodeSource& source, int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) {
        b.push_back(source.nextByte());
    }
    return b;
}

// The terminal answers the keyboard question: the protocol is spoken.
void openKitty(PipeTerminal& t) {
    ASSERT_TRUE(t.open("xterm-256color"));
    t.drain();
    t.type(CSI "?0u" CSI "?62;22c");
    t.console.chooseScanSource(nullptr, 1000);
    ASSERT_EQ(t.console.scanSource(), TerminalConsole::ScanSource::kitty);
}

// A signal with a handler that does nothing and interrupts whatever wait it
// meets, while the object lives.
class InterruptingSignal {
public:
    explicit InterruptingSignal(int sig) : sig_(sig) {
        struct sigaction sa{};
        sa.sa_handler = [](int) {};
        sigemptyset(&sa.sa_mask);
        ::sigaction(sig_, &sa, &before_);
    }
    ~InterruptingSignal() { ::sigaction(sig_, &before_, nullptr); }
    InterruptingSignal(const InterruptingSignal&) = delete;
    InterruptingSignal& operator=(const InterruptingSignal&) = delete;

private:
    int sig_;
    struct sigaction before_{};
};

TEST(KeyboardQuestionTest, AnsweredGetsThePushAndThePop) {
    PipeTerminal t;
    openKitty(t);
    EXPECT_TRUE(t.console.kittyKeyboard());
    const std::string asked = t.drain();
    EXPECT_TRUE(contains(asked, CSI "?u" CSI "c")) << asked;
    EXPECT_TRUE(contains(asked, CSI ">1u")) << asked;

    // Esc comes as its own sequence and is the Esc key at once, with no wait.
    t.type(CSI "27u" CSI "99;5u");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(t.console.readKey(), 0x001B);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    EXPECT_EQ(t.console.readKey(), 0x0003);  // Ctrl+C

    t.console.close();
    const std::string out = t.drain();
    const auto pop = out.find(CSI "<u");
    ASSERT_NE(pop, std::string::npos) << out;
    EXPECT_LT(pop, out.find(CSI "?1049l"));  // before the alternate screen is left
}

TEST(KeyboardQuestionTest, SilentOrAttributesOnlyGetNeither) {
    struct Case {
        const char* what;
        std::string answer;
        int waitMs;
    };
    for (const Case& c : {Case{"silent", "", 60}, Case{"attributes only", CSI "?62;22c", 5000}}) {
        SCOPED_TRACE(c.what);
        PipeTerminal t;
        ASSERT_TRUE(t.open("xterm-256color"));
        t.type(c.answer);
        const auto start = std::chrono::steady_clock::now();
        t.console.chooseScanSource(nullptr, c.waitMs);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(t.console.kittyKeyboard());
        EXPECT_EQ(t.console.scanSource(), TerminalConsole::ScanSource::synthesised);
        // The answer ends the wait; silence lasts the whole wait, no longer.
        EXPECT_LT(took, std::chrono::milliseconds(1000));
        if (c.answer.empty()) {
            EXPECT_GE(took, std::chrono::milliseconds(c.waitMs));
        }
        t.console.close();
        const std::string out = t.drain();
        EXPECT_TRUE(contains(out, CSI "?u" CSI "c"));
        EXPECT_FALSE(contains(out, CSI ">1u"));
        EXPECT_FALSE(contains(out, CSI "<u"));
    }
}

TEST(TerminalScanCodesTest, SynthesisedFromDecodedKeysAndNothingStray) {
    PipeTerminal t;
    ASSERT_TRUE(t.open("xterm-256color"));
    t.console.chooseScanSource(nullptr, 0);
    ASSERT_EQ(t.console.scanSource(), TerminalConsole::ScanSource::synthesised);
    terminal::TerminalScanCodes source(t.console);

    t.type("z");  // typed before the capture: not part of it
    source.install();
    t.type(CSI "15;5~" CSI "A");
    EXPECT_EQ(readBytes(source, 4), (Bytes{0x1D, 0x3F, 0xBF, 0x9D}));  // Ctrl+F5
    source.restore();  // Up is still pending: dropped

    t.type("x");
    EXPECT_EQ(t.console.readKey(), 'x');

    // A lone Esc is the Esc key once the wait has run out; a second capture
    // starts clean.
    source.install();
    t.type("\x1b");
    EXPECT_EQ(readBytes(source, 2), (Bytes{0x01, 0x81}));
    t.type(CSI "1;3D" CSI "1;2B");
    EXPECT_EQ(readBytes(source, 6), (Bytes{0x38, 0xE0, 0x4B, 0xE0, 0xCB, 0xB8}));  // Alt+Left
    EXPECT_EQ(readBytes(source, 6), (Bytes{0x2A, 0xE0, 0x50, 0xE0, 0xD0, 0xAA}));  // Shift+Down
    source.restore();
    t.type("y");
    EXPECT_EQ(t.console.readKey(), 'y');
}

// Alt sent as an Esc prefix tells Ctrl by a control character and Shift by
// a shifted character; a broken UTF-8 character is no key at all.
TEST(TerminalScanCodesTest, ModifiersOfEscPrefixedKeysAndBrokenCharacters) {
    PipeTerminal t;
    ASSERT_TRUE(t.open("xterm-256color"));
    t.console.chooseScanSource(nullptr, 0);
    terminal::TerminalScanCodes source(t.console);
    source.install();
    t.type("\x1b\x01");
    EXPECT_EQ(readBytes(source, 6), (Bytes{0x1D, 0x38, 0x1E, 0x9E, 0xB8, 0x9D}));  // Ctrl+Alt+A
    t.type("\x1bZ");
    EXPECT_EQ(readBytes(source, 6), (Bytes{0x38, 0x2A, 0x2C, 0xAC, 0xAA, 0xB8}));  // Alt+Shift+Z
    t.type("\x1bz");
    EXPECT_EQ(readBytes(source, 4), (Bytes{0x38, 0x2C, 0xAC, 0xB8}));  // Alt+Z
    t.type("\xC2!");
    EXPECT_EQ(readBytes(source, 4), (Bytes{0x2A, 0x02, 0x82, 0xAA}));  // only the '!'
    source.restore();

    // Outside the capture Ctrl+Alt+A is no key.
    t.type("\x1b\x01" "x");
    EXPECT_EQ(t.console.readKey(), 'x');
}

// Mouse reports during the capture give no scan codes, however many come
// (more than the decoder queues) and in either form.
TEST(TerminalScanCodesTest, MouseReportsAreNoKeystrokes) {
    std::string clicks;
    for (int i = 0; i < 200; ++i) {
        clicks += CSI "<0;5;5M" CSI "<0;5;5m";
    }
    clicks += CSI "M!!!";
    {
        PipeTerminal t;
        ASSERT_TRUE(t.open("xterm-256color"));
        t.console.chooseScanSource(nullptr, 0);
        terminal::TerminalScanCodes source(t.console);
        source.install();
        t.type(clicks + "z");
        EXPECT_EQ(readBytes(source, 2), (Bytes{0x2C, 0xAC}));
        source.restore();
    }
    PipeTerminal t;
    openKitty(t);
    terminal::TerminalScanCodes source(t.console);
    source.install();
    t.type(clicks + CSI "122u");
    EXPECT_EQ(readBytes(source, 1), (Bytes{0x2C}));
}

TEST(TerminalScanCodesTest, KittyEventsWithTheModePushedAndPopped) {
    PipeTerminal t;
    openKitty(t);
    terminal::TerminalScanCodes source(t.console);
    t.drain();

    source.install();
    EXPECT_TRUE(contains(t.drain(), CSI ">11u"));
    t.type(CSI "57442;5u" CSI "57362;5u");  // Ctrl held, Pause: Break
    EXPECT_EQ(readBytes(source, 5), (Bytes{0x1D, 0xE0, 0x46, 0xE0, 0xC6}));

    // Everything the terminal sends until it answers the attributes request
    // that follows the pop is dropped: here keys sent before the pop took
    // effect, arriving while the capture ends, and after a signal has
    // interrupted the wait for the answer.
    t.type(CSI "57362;5:3u" "w");
    const pthread_t capturing = ::pthread_self();
    std::thread terminal([&t, capturing] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        ::pthread_kill(capturing, SIGUSR2);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        t.type("v" CSI "B" CSI "?62;22c");
    });
    {
        InterruptingSignal interrupt(SIGUSR2);
        source.restore();
    }
    terminal.join();
    const std::string out = t.drain();
    EXPECT_TRUE(contains(out, CSI "<u" CSI "c")) << out;
    t.type("q");
    EXPECT_EQ(t.console.readKey(), 'q');

    // The whole-run mode is still the one popped on the way out.
    t.console.close();
    EXPECT_TRUE(contains(t.drain(), CSI "<u"));
}

TEST(TerminalScanCodesTest, ConsoleKeyboardRawOnlyDuringTheCapture) {
    PipeTerminal t;
    ASSERT_TRUE(t.open("linux"));
    FakeKeyboard keyboard;
    keyboard.mode = 0x02;  // K_MEDIUMRAW, as some other program left it
    platform::RawKeyboard raw(keyboard);
    t.drain();
    t.console.chooseScanSource(&raw, 1000);
    ASSERT_EQ(t.console.scanSource(), TerminalConsole::ScanSource::rawKeyboard);
    EXPECT_TRUE(keyboard.set.empty());
    EXPECT_FALSE(contains(t.drain(), CSI "?u"));  // no question on a console

    terminal::TerminalScanCodes source(t.console);
    source.install();
    EXPECT_EQ(keyboard.mode, platform::RawKeyboard::rawMode);
    t.type("\x1d\xe0\x1d\x3f");
    EXPECT_EQ(readBytes(source, 4), (Bytes{0x1D, 0xE0, 0x1D, 0x3F}));
    t.type("\xbf\x9d");  // the releases, not read: dropped
    source.restore();
    EXPECT_EQ(keyboard.set, (std::vector<int>{0x00, 0x02}));
    t.type("k");
    EXPECT_EQ(t.console.readKey(), 'k');

    // Ended during a capture: the keyboard gets its mode back all the same.
    source.install();
    t.console.close();
    EXPECT_EQ(keyboard.set, (std::vector<int>{0x00, 0x02, 0x00, 0x02}));
}

// A burst of input that gives many times its size in scan codes loses
// none of them: keys still sent as text in the kitty capture (four bytes
// each), Pause on a console keyboard (six bytes for three). More input
// follows, so that a loss shows as wrong bytes rather than a wait.
TEST(TerminalScanCodesTest, ABurstOfInputLosesNoScanCode) {
    PipeTerminal kitty;
    openKitty(kitty);
    terminal::TerminalScanCodes kittySource(kitty.console);
    kittySource.install();
    kitty.type(std::string(64, 'A') + std::string(256, 'z'));
    Bytes expected;
    for (int i = 0; i < 64; ++i) {
        expected.insert(expected.end(), {0x2A, 0x1E, 0x9E, 0xAA});
    }
    EXPECT_EQ(readBytes(kittySource, static_cast<int>(expected.size())), expected);
    kittySource.restore();

    PipeTerminal console;
    ASSERT_TRUE(console.open("linux"));
    FakeKeyboard keyboard;
    platform::RawKeyboard raw(keyboard);
    console.console.chooseScanSource(&raw, 0);
    terminal::TerminalScanCodes consoleSource(console.console);
    consoleSource.install();
    std::string pauses;
    expected.clear();
    for (int i = 0; i < 20; ++i) {
        pauses += "\xe1\x1d\x45";
        expected.insert(expected.end(), {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
    }
    console.type(pauses + std::string(256, '\x10'));
    EXPECT_EQ(readBytes(consoleSource, static_cast<int>(expected.size())), expected);
    consoleSource.restore();
}

TEST(TerminalScanCodesTest, ConsoleThatRefusesRawModeFallsBackToSynthesis) {
    PipeTerminal t;
    ASSERT_TRUE(t.open("linux"));
    FakeKeyboard keyboard;
    keyboard.refuse = true;
    platform::RawKeyboard raw(keyboard);
    t.console.chooseScanSource(&raw, 0);
    terminal::TerminalScanCodes source(t.console);
    source.install();
    t.type("A");
    EXPECT_EQ(readBytes(source, 4), (Bytes{0x2A, 0x1E, 0x9E, 0xAA}));
    source.restore();
    EXPECT_EQ(keyboard.mode, 0x03);
}

}  // namespace
}  // namespace kqv::test
