/*
 * Checks that ConsoleScanFilter rewrites the console's Pause bytes into what a PC keyboard sends:
 * the whole Pause sequence on the press, and Break when a Ctrl is held. Bytes go in one at a time
 * through feed and come out through hasByte and takeByte. The filter remembers Ctrl and a
 * half-read Pause between feeds, and reset clears both.
 */
#include "platform/input/console_scan_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kqv::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ConsoleScanFilterTest, PauseAndBreakAsAPcKeyboardSendsThem) {
    struct Case {
        const char* what;
        Bytes in, out;
    };
    const std::vector<Case> cases = {
        {"Pause from the console: all on the press", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5},
         {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {"Pause press alone", {0xE1, 0x1D, 0x45}, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {"left Ctrl with a USB Pause is Break", {0x1D, 0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x9D},
         {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D}},
        {"right Ctrl with a USB Pause is Break", {0xE0, 0x1D, 0xE1, 0x1D, 0x45},
         {0xE0, 0x1D, 0xE0, 0x46, 0xE0, 0xC6}},
        {"a PC keyboard's own Break passes", {0x1D, 0xE0, 0x46, 0xE0, 0xC6}, {0x1D, 0xE0, 0x46, 0xE0, 0xC6}},
        {"Ctrl released before Pause", {0x1D, 0x9D, 0xE1, 0x1D, 0x45},
         {0x1D, 0x9D, 0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {"the 1Dh inside Pause is not Ctrl", {0xE1, 0x1D, 0x45, 0xE1, 0x1D, 0x45},
         {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {"other keys unchanged", {0x1D, 0x3F, 0xBF, 0x9D, 0xE0, 0x2A, 0xE0, 0x37},
         {0x1D, 0x3F, 0xBF, 0x9D, 0xE0, 0x2A, 0xE0, 0x37}},
        {"E1 with anything else passes as it came", {0xE1, 0x10, 0x20}, {0xE1, 0x10, 0x20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh filter, so a Ctrl still held at the end of one case cannot turn
        // the next case's Pause into Break.
        ConsoleScanFilter f;
        Bytes out;
        for (std::uint8_t b : c.in) {
            f.feed(b);
            // Draining after each feed collects the output in the order it is produced, a byte at
            // a time, as the terminal's reads take it.
            while (f.hasByte()) {
                out.push_back(f.takeByte());
            }
        }
        EXPECT_EQ(out, c.out);
    }
}

// The bound the terminal's reads rely on: no byte, in any state the
// filter can be in, gives more than mostBytesPerInput bytes.
TEST(ConsoleScanFilterTest, NoInputByteGivesMoreThanTheBound) {
    // Each prefix leaves the filter in a different state: idle, Ctrl down, after E0h, partway into
    // the press or release half of Pause, and Ctrl with half a Pause.
    const std::vector<Bytes> states = {{}, {0x1D}, {0xE0}, {0xE1}, {0xE1, 0x1D}, {0xE1, 0x9D}, {0x1D, 0xE1, 0x1D}};
    int most = 0;
    for (const Bytes& before : states) {
        for (int b = 0; b < 0x100; ++b) {
            ConsoleScanFilter f;
            for (std::uint8_t s : before) {
                f.feed(s);
            }
            // The prefix's own output is thrown away, so only the bytes from the final feed are
            // counted.
            while (f.hasByte()) {
                f.takeByte();
            }
            f.feed(static_cast<std::uint8_t>(b));
            int out = 0;
            while (f.hasByte()) {
                f.takeByte();
                ++out;
            }
            most = std::max(most, out);
        }
    }
    EXPECT_LE(most, ConsoleScanFilter::mostBytesPerInput);
    EXPECT_EQ(most, 6);  // the last byte of Pause
}

TEST(ConsoleScanFilterTest, ResetForgetsCtrlAndAHalfPause) {
    ConsoleScanFilter f;
    for (std::uint8_t b : {0x1D, 0xE1, 0x1D}) {
        f.feed(b);
    }
    // Without this reset, the Ctrl remembered from before would make the Pause fed next come out
    // as Break.
    f.reset();
    Bytes out;
    for (std::uint8_t b : {0xE1, 0x1D, 0x45}) {
        f.feed(b);
    }
    while (f.hasByte()) {
        out.push_back(f.takeByte());
    }
    // The result is a plain, completed Pause, with no Break and no trace of the half-read
    // sequence.
    EXPECT_EQ(out, (Bytes{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}));
}

}  // namespace
}  // namespace kqv::platform
