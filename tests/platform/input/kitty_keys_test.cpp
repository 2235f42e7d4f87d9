/*
 * Checks the kitty keyboard-protocol Translator and QueryReply. Translator reads key events sent
 * as CSI sequences and hands out PC scan code set 1 bytes. QueryReply reads a terminal's answers
 * to the protocol's flags query and to the attributes request. Translator takes one byte per feed
 * and queues its output for hasByte and takeByte. A sequence may arrive over many feeds, and an
 * Esc or reset drops whatever was half read, while typed text that arrives outside a sequence
 * still becomes make and break codes.
 */
#include "platform/input/kitty_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kqv::platform::kitty {
namespace {

#define CSI "\x1b["

using Bytes = std::vector<std::uint8_t>;

// Drains after every byte, so the output is collected in the order the translator produces it.
Bytes translate(const std::string& input) {
    Translator t;
    Bytes out;
    for (unsigned char c : input) {
        t.feed(c);
        while (t.hasByte()) {
            out.push_back(t.takeByte());
        }
    }
    return out;
}

TEST(KittyKeysTest, EventsBecomeMakeAndBreakCodes) {
    struct Case {
        const char* what;
        std::string events;
        Bytes bytes;
    };
    // The number after the colon is the event type: absent or 1 is a press, 2 a repeat, which
    // gives the make code again, and 3 a release. Modifier keys come as their own events with
    // their own codes, and the modifier field on other keys adds no bytes, as the Shift+a case
    // shows.
    const std::vector<Case> cases = {
        {"a pressed, repeated, released", CSI "97u" CSI "97;1:2u" CSI "97;1:3u", {0x1E, 0x1E, 0x9E}},
        {"Shift+a reports the unshifted key", CSI "57441;2u" CSI "97;2u" CSI "97;2:3u" CSI "57441;1:3u",
         {0x2A, 0x1E, 0x9E, 0xAA}},
        {"right Ctrl held, F5", CSI "57448;5u" CSI "15;5~" CSI "15;5:3~" CSI "57448;1:3u",
         {0xE0, 0x1D, 0x3F, 0xBF, 0xE0, 0x9D}},
        {"left Alt, right Alt, right Shift",
         CSI "57443;3u" CSI "57449;3u" CSI "57447;4u" CSI "57447;1:3u",
         {0x38, 0xE0, 0x38, 0x36, 0xB6}},
        {"Esc, Enter, Tab, Backspace, space", CSI "27u" CSI "13u" CSI "9u" CSI "127u" CSI "32u",
         {0x01, 0x1C, 0x0F, 0x0E, 0x39}},
        {"F1-F4 as letters, F3 as 13~, F11, F12", CSI "P" CSI "1;1:3Q" CSI "13~" CSI "1;5S" CSI "23~" CSI "24~",
         {0x3B, 0xBC, 0x3D, 0x3E, 0x57, 0x58}},
        {"grey cursor keys", CSI "A" CSI "1;1:3A" CSI "3~" CSI "H" CSI "6~",
         {0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0x53, 0xE0, 0x47, 0xE0, 0x51}},
        {"keypad keys are not grey, keypad enter and divide are",
         CSI "57399u" CSI "57417u" CSI "57409u" CSI "57414u" CSI "57410u" CSI "57427~",
         {0x52, 0x4B, 0x53, 0xE0, 0x1C, 0xE0, 0x35, 0x4C}},
        {"Pause on press only", CSI "57362u" CSI "57362;1:3u", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {"Ctrl+Pause is Break", CSI "57442;5u" CSI "57362;5u" CSI "57362;5:3u",
         {0x1D, 0xE0, 0x46, 0xE0, 0xC6}},
        {"PrintScreen with its extra Shift code", CSI "57361u" CSI "57361;1:3u",
         {0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA}},
        {"Alt+PrintScreen is SysRq", CSI "57361;3u" CSI "57361;3:3u", {0x54, 0xD4}},
        {"locks and Menu", CSI "57358u" CSI "57359u" CSI "57360u" CSI "57363u",
         {0x3A, 0x46, 0x45, 0xE0, 0x5D}},
        {"left and right Super", CSI "57444;9u" CSI "57450;9:3u", {0xE0, 0x5B, 0xE0, 0xDC}},
        // Input that is no key event gives nothing.
        {"keys with no PC key", CSI "57376u" CSI "57428u" CSI "8364u", {}},
        {"replies and private sequences", CSI "?1u" CSI "?62;22c" CSI ">1u" CSI "2$y", {}},
        {"text still sent as text, and a broken-off sequence", "aB\r" CSI "97" "\x1b" CSI "98u",
         {0x1E, 0x9E, 0x2A, 0x30, 0xB0, 0xAA, 0x1C, 0x9C, 0x30}},
        {"unknown event type", CSI "97;1:4u", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(translate(c.events), c.bytes);
    }
}

// Whatever a terminal sends, a sequence too big to read gives no bytes, the
// translator reads the next event as it should, and every byte handed out
// is a set-1 byte.
TEST(KittyKeysTest, HostileInputIsHarmless) {
    const Bytes pause = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
    // These runs are far longer than any real key event, and the digits after them must not be
    // read as part of an event.
    const std::string separators(100000, ';');
    const std::string colons(100000, ':');
    struct Case {
        const char* what;
        std::string input;
        Bytes bytes;  // before the Pause that follows
    };
    const Case cases[] = {
        {"huge key number", CSI "99999999999999999999999999999u", {}},
        {"huge modifiers", CSI "97;4294967297u", {}},
        {"huge event type", CSI "97;1:99999999999999999u", {}},
        {"digits after a long run of ';'", CSI "97" + separators + "5u", {}},
        {"digits after a long run of ':'", CSI "97;1" + colons + "3u", {}},
        {"a long run of ';' with nothing after it", CSI "97" + separators + "u", {0x1E}},
        {"a long run of ';' broken off", CSI + separators + "\x1b", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes expected = c.bytes;
        expected.insert(expected.end(), pause.begin(), pause.end());
        // Every input is followed by a Pause event; getting the full Pause bytes shows the
        // translator reads the next event whole after the bad one.
        EXPECT_EQ(translate(c.input + CSI "57362u"), expected);
    }

    Translator t;
    // QueryReply is fed the same bytes only to run it over hostile input; its answer is not
    // checked.
    QueryReply q;
    // A fixed seed and a linear congruential step make every run feed the same 200000 bytes.
    std::uint32_t seed = 12345;
    const std::string alphabet = "\x1b[;:?<>0123456789uA~c\x07\x80\xff";
    int out = 0;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // When bits 24 and 25 of the state are zero, about one time in four, any byte value is
        // fed. Otherwise a byte is taken from the alphabet, which is weighted toward sequence
        // syntax.
        const std::uint8_t b = (seed >> 24) % 4 == 0 ? static_cast<std::uint8_t>(seed >> 8)
                                                      : static_cast<std::uint8_t>(alphabet[(seed >> 8) % alphabet.size()]);
        t.feed(b);
        q.feed(b);
        while (t.hasByte()) {
            const std::uint8_t s = t.takeByte();
            // With the top bit masked off, each byte must be below 5Eh, or else be one of the two
            // prefixes, E0h and E1h.
            ASSERT_TRUE((s & 0x7F) < 0x5E || s == 0xE0 || s == 0xE1) << int(s);
            ++out;
        }
    }
    // This shows that the check above was actually reached.
    EXPECT_GT(out, 0);
    // An Esc breaks off whatever was under way; the next event is read whole.
    for (unsigned char c : std::string("\x1b" CSI "57362u")) {
        t.feed(c);
    }
    Bytes after;
    while (t.hasByte()) {
        after.push_back(t.takeByte());
    }
    EXPECT_EQ(after, pause);
}

// The bound the terminal's reads rely on: no byte gives more than
// mostBytesPerInput bytes, neither a character still sent as text nor the
// byte that completes the largest events.
TEST(KittyKeysTest, NoInputByteGivesMoreThanTheBound) {
    std::size_t most = 0;
    for (int b = 0; b < 0x100; ++b) {
        // Esc is left out because on its own it opens a sequence rather than standing as text.
        if (b != 0x1B) {
            most = std::max(most, translate(std::string(1, static_cast<char>(b))).size());
        }
    }
    // These are the events whose completing byte gives the longest output, among them the Pause
    // and PrintScreen forms.
    for (const char* event : {CSI "57362u", CSI "57362;5u", CSI "57361u", CSI "57361:3u", CSI "57361;3u",
                              CSI "3;8~", CSI "57442;5u"}) {
        most = std::max(most, translate(event).size());
    }
    EXPECT_LE(most, static_cast<std::size_t>(Translator::mostBytesPerInput));
    EXPECT_EQ(most, 6u);  // Pause
}

TEST(KittyKeysTest, ResetDropsHalfReadEventsAndUntakenBytes) {
    Translator t;
    for (unsigned char c : std::string(CSI "57362u" CSI "15")) {
        t.feed(c);
    }
    // The first event's Pause bytes are still queued and untaken at this point.
    EXPECT_TRUE(t.hasByte());
    t.reset();
    EXPECT_FALSE(t.hasByte());
    // The rest of the forgotten sequence is no F5: it is text.
    Bytes rest;
    // After reset, the remaining characters are plain text. Each gives a make and its break, and
    // '~' comes wrapped in a Shift make and break.
    for (unsigned char c : std::string(";5~")) {
        t.feed(c);
        while (t.hasByte()) {
            rest.push_back(t.takeByte());
        }
    }
    EXPECT_EQ(rest, (Bytes{0x27, 0xA7, 0x06, 0x86, 0x2A, 0x29, 0xA9, 0xAA}));
}

TEST(KittyKeysTest, QueryReplyNeedsTheFlagsBeforeTheAttributes) {
    struct Case {
        std::string input;
        bool complete, supported;
    };
    // complete turns true once the attributes reply (CSI ? ... c) arrives, and supported needs a
    // flags reply (CSI ? ... u) before it. A flags reply without the '?', such as CSI 1u in the
    // fifth case, does not count, and a flags reply alone is never complete.
    for (const Case& c : {Case{CSI "?1u" CSI "?62;22c", true, true},
                          Case{CSI "?0u" CSI "?6c", true, true},
                          Case{CSI "?62;22c", true, false},
                          Case{CSI "?1u", false, true},
                          Case{"x" CSI "1u" CSI "A" CSI "?65;1;9c", true, false},
                          Case{"", false, false}}) {
        SCOPED_TRACE(c.input);
        QueryReply r;
        for (unsigned char b : c.input) {
            r.feed(b);
        }
        EXPECT_EQ(r.complete(), c.complete);
        EXPECT_EQ(r.supported(), c.supported);
    }
}

}  // namespace
}  // namespace kqv::platform::kitty
