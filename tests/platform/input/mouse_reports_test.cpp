#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/key_decoder.h"
#include "platform/input/kitty_keys.h"

namespace kqv::platform {
namespace {

#define ESC "\x1b"

using Action = MouseEvent::Action;
using Button = MouseEvent::Button;

// What the decoder gave, in order: a key as its code, a mouse event as
// "press/release/up/down button row,col".
std::vector<std::string> decodeAll(const std::string& bytes, bool chunked = false) {
    KeyDecoder d;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        d.feed(static_cast<std::uint8_t>(bytes[i]));
        if (chunked && i + 1 < bytes.size()) {
            // A slow link: each byte alone, and the decoder still waits
            // for the rest (no key, no event yet).
            EXPECT_GT(d.waitMs(), 0);
            EXPECT_FALSE(d.hasInput());
        }
    }
    while (d.waitMs() >= 0) {
        d.waitExpired();
    }
    std::vector<std::string> out;
    while (d.hasInput()) {
        const InputEvent e = d.takeInput();
        if (!e.isMouse()) {
            out.push_back(std::to_string(e.key));
            continue;
        }
        static const char* const actions[] = {"press", "release", "up", "down"};
        static const char* const buttons[] = {"left", "middle", "right", "none"};
        out.push_back(std::string(actions[static_cast<int>(e.mouse.action)]) + " " +
                      buttons[static_cast<int>(e.mouse.button)] + " " + std::to_string(e.mouse.row) + "," +
                      std::to_string(e.mouse.col));
    }
    return out;
}

using Out = std::vector<std::string>;

TEST(MouseReports, SgrReportsBecomeMouseEventsInOrderWithKeys) {
    struct Case {
        std::string bytes;
        Out events;
    } cases[] = {
        {ESC "[<0;1;1M", {"press left 0,0"}},
        {ESC "[<0;10;5m", {"release left 4,9"}},
        {ESC "[<2;80;25M", {"press right 24,79"}},
        {ESC "[<1;3;4M", {"press middle 3,2"}},
        {ESC "[<64;12;7M", {"up none 6,11"}},
        {ESC "[<65;12;7M", {"down none 6,11"}},
        // Modifier bits do not change what the button is.
        {ESC "[<4;2;2M" ESC "[<16;2;2m", {"press left 1,1", "release left 1,1"}},
        // Beyond the screen: kept as a position no window holds.
        {ESC "[<0;300;999M", {"press left 255,255"}},
        {"a" ESC "[<0;5;6M" "b", {"97", "press left 5,4", "98"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeAll(c.bytes), c.events) << c.bytes.substr(1);
    }
}

// What the program never asks for, or cannot use, goes whole: no stray keys.
TEST(MouseReports, UnwantedAndMalformedReportsLeaveNothing) {
    const std::string dropped[] = {
        ESC "[<32;5;5M",        // motion with a button held
        ESC "[<35;5;5M",        // motion alone
        ESC "[<66;5;5M",        // wheel sideways
        ESC "[<65;5;5m",        // a wheel "release"
        ESC "[<128;5;5M",       // button 8
        ESC "[<3;5;5M",         // no button
        ESC "[<0;0;5M",         // column 0
        ESC "[<0;5M",           // too few fields
        ESC "[<0;5;5;5M",       // too many
        ESC "[<0;;5M",          // an empty field
        ESC "[<;5;5M",          // an empty button
        ESC "[<0:1;5;5M",       // a sub-field
        ESC "[<0;5;5x",         // another final byte
        ESC "[<999999999;5;5M", // too large
        ESC "[<0;5;5;5;5;5;5;5;5;5M",  // longer than a sequence is kept
        ESC "[32;5;5M",         // the numeric form without '<'
        ESC "[M !!",            // X10: button, column, row as bytes
        ESC "[M\xff\xff\xff",   // X10 far right and down
        ESC "[M\x1b\x1b\x1b",   // X10 bytes of any value
    };
    for (const std::string& bytes : dropped) {
        EXPECT_EQ(decodeAll(bytes), Out{}) << bytes.substr(1);
    }
    // What follows a dropped report is read as usual.
    EXPECT_EQ(decodeAll(ESC "[M !!x" ESC "[<66;1;1Mq"), (Out{"120", "113"}));
}

TEST(MouseReports, ReportSplitByASlowLinkIsReadWhole) {
    EXPECT_EQ(decodeAll(ESC "[<0;12;3M", true), Out{"press left 2,11"});
    EXPECT_EQ(decodeAll(ESC "[M #$", true), Out{});
    // Cut short: the report is dropped, never read as Alt+[ and keys.
    EXPECT_EQ(decodeAll(ESC "[<0;12"), Out{});
    EXPECT_EQ(decodeAll(ESC "[M #"), Out{});
}

TEST(MouseReports, KeyReadsSkipMouseEvents) {
    KeyDecoder d;
    for (unsigned char b : std::string(ESC "[<0;1;1M" "z" ESC "[<0;1;1m")) {
        d.feed(b);
    }
    EXPECT_TRUE(d.hasKey());
    EXPECT_EQ(d.takeKey(), 'z');
    EXPECT_FALSE(d.hasKey());
    EXPECT_TRUE(d.hasInput());
    EXPECT_EQ(d.takeKey(), 0);
    EXPECT_FALSE(d.hasInput());
}

// The kitty protocol's scan codes during the break-key capture: mouse
// reports in either form give no bytes; the key after them does.
TEST(MouseReports, KittyTranslationGivesNoScanCodesForReports) {
    kitty::Translator t;
    for (unsigned char b : std::string(ESC "[<0;5;5M" ESC "[<0;5;5m" ESC "[M !!" ESC "[M\xff\xff\xff")) {
        t.feed(b);
    }
    EXPECT_FALSE(t.hasByte());
    for (unsigned char b : std::string(ESC "[97u")) {
        t.feed(b);
    }
    ASSERT_TRUE(t.hasByte());
    EXPECT_EQ(t.takeByte(), 0x1E);  // A's make code
}

}  // namespace
}  // namespace kqv::platform
