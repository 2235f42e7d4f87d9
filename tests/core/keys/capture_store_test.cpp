// What the break-key capture stores for the bytes it receives, and that
// captureCanStore holds for exactly what it can store.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "core/keys/capture_decoder.h"

namespace kqv::test {
namespace {

using Code = std::array<std::uint8_t, breakKeyCodeSize>;

// Feeds bytes to the decoder, from the state a capture starts in, until a
// key is taken (the capture loop's test after each byte); false when the
// bytes end first or the key is Enter alone, which cancels.
bool capture(const std::vector<std::uint8_t>& bytes, BreakKeyState& key) {
    resetKeyCaptureDecoder();
    for (std::uint8_t b : bytes) {
        keyCaptureIsr(b);
        if ((shiftState & shiftFlag::extended) != 0 || lastMake != 0) {
            if (lastMake == 0x1C && shiftState == 0) {
                return false;
            }
            key = capturedBreakKey(shiftState, lastMake, seqEntry);
            return true;
        }
    }
    return false;
}

struct StoreCase {
    std::vector<std::uint8_t> bytes;
    std::uint8_t shift;
    Code code;
};

// The edge cases of the capture: Break as ScrollLock with Ctrl, prefixed
// keys as their sequence, shift keys alone taking nothing.
TEST(CapturedBreakKey, StoresKeysAsTheCaptureDoes) {
    const StoreCase cases[] = {
        {{0x2A, 0x1C}, 0x24, {0x1C}},
        {{0xE0, 0x1C}, 0x10, {0xE0, 0x1C}},
        {{0x1D, 0xE0, 0x46, 0xE0, 0xC6}, 0x01, {0x46}},
        {{0x1D, 0x46}, 0x01, {0x46}},
        {{0x1D, 0x38, 0xE0, 0x46, 0xE0, 0xC6}, 0x03, {0x46}},
        {{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, 0x10, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {{0x01}, 0x00, {0x01}},
        {{0xE0, 0x1D, 0x3F}, 0x01, {0x3F}},
        {{0x1D, 0x38, 0xE0, 0x53}, 0x13, {0xE0, 0x53}},
        {{0xE0, 0x2A, 0xE0, 0x37}, 0x10, {0xE0, 0x37}},
        {{0xE0, 0x5B}, 0x00, {0x5B}},
        {{0x2A, 0x36, 0xAA, 0x3B}, 0x08, {0x3B}},
        {{0x36, 0x2A, 0xB6, 0x1C}, 0x04, {0x1C}},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        BreakKeyState key;
        ASSERT_TRUE(capture(c.bytes, key));
        EXPECT_EQ(key.breakKeyShift, c.shift);
        EXPECT_EQ(key.breakKeyCode, c.code);
        EXPECT_TRUE(captureCanStore(key));
    }
    BreakKeyState key;
    EXPECT_FALSE(capture({0x1C}, key)) << "Enter alone cancels";
    EXPECT_FALSE(capture({0x1D, 0x38, 0xB8, 0x9D}, key)) << "shift keys alone take nothing";
}

// Whatever bytes arrive, the capture stores only what captureCanStore
// accepts.
TEST(CapturedBreakKey, EveryCapturedKeyIsOneTheCaptureCanStore) {
    std::mt19937 rng(20261213);
    // Bytes of interest: shift keys and their releases, prefixes, the keys
    // with prefixed forms, a few others, and anything at all.
    const std::uint8_t likely[] = {0x1D, 0x9D, 0x38, 0xB8, 0x2A, 0xAA, 0x36, 0xB6, 0xE0, 0xE1, 0x1C, 0x46,
                                   0xC6, 0x45, 0xC5, 0x47, 0x53, 0x37, 0x9C, 0x01, 0x57, 0x80, 0xFF};
    int captured = 0;
    for (int n = 0; n < 20000; ++n) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < 12; ++i) {
            bytes.push_back(rng() % 4 == 0 ? static_cast<std::uint8_t>(rng()) : likely[rng() % std::size(likely)]);
        }
        BreakKeyState key;
        if (capture(bytes, key)) {
            ++captured;
            EXPECT_TRUE(captureCanStore(key)) << ::testing::PrintToString(bytes);
        }
    }
    EXPECT_GT(captured, 1000);
}

TEST(CaptureCanStore, RefusesWhatTheCaptureNeverStores) {
    const auto key = [](std::uint8_t shift, Code code) {
        BreakKeyState k;
        k.breakKeyShift = shift;
        k.breakKeyCode = code;
        return k;
    };
    EXPECT_TRUE(captureCanStore(key(0x01, {0x46})));
    EXPECT_TRUE(captureCanStore(key(0x2F, {0x3B})));
    EXPECT_TRUE(captureCanStore(key(0x37, {0xE0, 0x1C})));
    EXPECT_FALSE(captureCanStore(key(0x33, {0xE0, 0x1C})));  // "any Shift" without one held
    EXPECT_TRUE(captureCanStore(key(0x04, {0x1C})));
    EXPECT_FALSE(captureCanStore(key(0x00, {0x1C})));                    // Enter alone cancels
    EXPECT_FALSE(captureCanStore(key(0x10, {0xE0, 0x46, 0xE0, 0xC6})));  // Break is stored plain
    EXPECT_FALSE(captureCanStore(key(0x01, {0x1D})));                    // a shift key
    EXPECT_FALSE(captureCanStore(key(0x00, {0x2A})));
    EXPECT_FALSE(captureCanStore(key(0x00, {0x00})));
    EXPECT_FALSE(captureCanStore(key(0x00, {0x80})));
    EXPECT_FALSE(captureCanStore(key(0x20, {0x3B})));  // "any Shift" without one held
    EXPECT_FALSE(captureCanStore(key(0x0C, {0x3B})));  // both Shift keys without "any Shift"
    EXPECT_FALSE(captureCanStore(key(0x40, {0x3B})));
    EXPECT_FALSE(captureCanStore(key(0x00, {0x3B, 0x01})));               // bytes after a plain code
    EXPECT_FALSE(captureCanStore(key(0x10, {0xE0, 0x9C})));               // a release
    EXPECT_FALSE(captureCanStore(key(0x10, {0xE0, 0x1D})));               // right Ctrl
    EXPECT_FALSE(captureCanStore(key(0x10, {0xE0, 0x47, 0x00, 0x01})));  // bytes after the sequence
    EXPECT_FALSE(captureCanStore(key(0x00, {0xE0, 0x47})));               // a sequence without its flag
}

}  // namespace
}  // namespace kqv::test
