#include "platform/input/scan_synthesis.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kqv::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes synthesised(KeyCode k) {
    ScanScript s;
    synthesiseKey(k, s);
    return Bytes(s.bytes, s.bytes + s.count);
}

std::string hex(KeyCode k) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", k);
    return b;
}

TEST(ScanSynthesisTest, KeysBecomeWhatAPcKeyboardSends) {
    struct Case {
        KeyCode key;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        // Characters, shifted characters, control characters.
        {'a', {0x1E, 0x9E}},
        {'A', {0x2A, 0x1E, 0x9E, 0xAA}},
        {'!', {0x2A, 0x02, 0x82, 0xAA}},
        {' ', {0x39, 0xB9}},
        {0x0D, {0x1C, 0x9C}},
        {0x1B, {0x01, 0x81}},
        {0x08, {0x0E, 0x8E}},
        {0x09, {0x0F, 0x8F}},
        {0x03, {0x1D, 0x2E, 0xAE, 0x9D}},        // Ctrl+C
        {0x1E, {0x1D, 0x07, 0x87, 0x9D}},        // Ctrl+6
        {0x1F, {0x1D, 0x0C, 0x8C, 0x9D}},        // Ctrl+-
        {0x0300, {0x1D, 0x03, 0x83, 0x9D}},      // Ctrl+2
        // Function keys with each modifier.
        {0x3B00, {0x3B, 0xBB}},
        {0x5700, {0x2A, 0x3E, 0xBE, 0xAA}},      // Shift+F4
        {0x6200, {0x1D, 0x3F, 0xBF, 0x9D}},      // Ctrl+F5
        {0x7100, {0x38, 0x44, 0xC4, 0xB8}},      // Alt+F10
        {0x8600, {0x58, 0xD8}},                  // F12
        {0x8900, {0x1D, 0x57, 0xD7, 0x9D}},      // Ctrl+F11
        // The grey cursor block carries E0h.
        {0x4800, {0xE0, 0x48, 0xE0, 0xC8}},
        {0x5300, {0xE0, 0x53, 0xE0, 0xD3}},
        {0x7300, {0x1D, 0xE0, 0x4B, 0xE0, 0xCB, 0x9D}},  // Ctrl+Left
        {0x9F00, {0x38, 0xE0, 0x4F, 0xE0, 0xCF, 0xB8}},  // Alt+End
        // Alt with letters and digits, Tab with modifiers, the keypad.
        {0x1E00, {0x38, 0x1E, 0x9E, 0xB8}},
        {0x7800, {0x38, 0x02, 0x82, 0xB8}},      // Alt+1
        {0x0F00, {0x2A, 0x0F, 0x8F, 0xAA}},      // Shift+Tab
        {0x9400, {0x1D, 0x0F, 0x8F, 0x9D}},      // Ctrl+Tab
        {0xA400, {0x38, 0xE0, 0x35, 0xE0, 0xB5, 0xB8}},  // Alt+keypad /
        {0x8F00, {0x1D, 0x4C, 0xCC, 0x9D}},      // Ctrl+keypad 5
        // No PC key: nothing at all.
        {0x0082, {}},                            // e acute, a code page 437 character
        {0x0000, {}},
        {0xFF00, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.key));
        EXPECT_EQ(synthesised(c.key), c.bytes);
    }
}

TEST(ScanSynthesisTest, ModifiersTheKeyCodeCannotShowAreAddedOnce) {
    struct Case {
        KeyCode key;
        std::uint8_t held;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {0x4800, PcStroke::shift, {0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xAA}},                     // Shift+Up
        {0x8D00, PcStroke::ctrl | PcStroke::shift, {0x1D, 0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xAA, 0x9D}},
        {0x5E00, PcStroke::ctrl, {0x1D, 0x3B, 0xBB, 0x9D}},  // Ctrl+F1 held as Ctrl: no second Ctrl
        {'A', PcStroke::shift, {0x2A, 0x1E, 0x9E, 0xAA}},
        {0x0082, PcStroke::shift, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.key));
        ScanScript s;
        synthesiseKey(c.key, s, c.held);
        EXPECT_EQ(Bytes(s.bytes, s.bytes + s.count), c.bytes);
    }
}

// Every key a terminal can send gives a balanced stroke: each make is
// followed by its own break, in reverse order.
TEST(ScanSynthesisTest, EveryStrokeReleasesWhatItPressed) {
    int strokes = 0;
    for (int k = 0; k <= 0xFFFF; ++k) {
        ScanScript s;
        if (!synthesiseKey(static_cast<KeyCode>(k), s)) {
            EXPECT_EQ(s.count, 0);
            continue;
        }
        ++strokes;
        std::vector<int> held;
        bool prefixed = false;
        for (int i = 0; i < s.count; ++i) {
            const std::uint8_t b = s.bytes[i];
            if (b == set1::extended) {
                prefixed = true;
                continue;
            }
            const int code = (prefixed ? 0x100 : 0) | (b & 0x7F);
            prefixed = false;
            if ((b & set1::released) == 0) {
                held.push_back(code);
            } else {
                ASSERT_FALSE(held.empty()) << hex(static_cast<KeyCode>(k));
                EXPECT_EQ(held.back(), code) << hex(static_cast<KeyCode>(k));
                held.pop_back();
            }
        }
        EXPECT_TRUE(held.empty()) << hex(static_cast<KeyCode>(k));
    }
    EXPECT_GT(strokes, 200);
}

}  // namespace
}  // namespace kqv::platform
