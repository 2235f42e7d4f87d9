#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/keys/capture_decoder.h"
#include "core/record/record.h"
#include "platform/input/key_decoder.h"
#include "platform/input/scan_synthesis.h"
#include "screen/items/binding.h"
#include "screen/keys/break_key_capture.h"
#include "screen/keys/keys_window.h"
#include "screen/pages/all_settings.h"
#include "support/program_fixture.h"

namespace kqv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Code = std::array<std::uint8_t, breakKeyCodeSize>;

// Keys window: corner at row 4, column 14; the break key's name at row 6,
// column 43. Capture window: corner at row 7, column 17; live line at row
// 10, column 20.
constexpr int breakKeyRow = 6;
constexpr int breakKeyCol = 43;
constexpr int liveRow = 10;
constexpr int liveCol = 20;

class BreakKeyCaptureTest : public ProgramTest {
protected:
    // A record whose break key is Alt+F1, so that a cancelled capture shows.
    static ConfigRecord startRecord() {
        ConfigRecord r = defaultRecord;
        r.setByte(rec::breakKeyShift, 0x02);
        r.setByte(rec::breakKeyCode, 0x3B);
        return r;
    }

    // Opens the Keys window, chooses "Break key" once for each capture
    // scripted, and runs until the keys run out.
    void runCaptures(std::initializer_list<Bytes> captures) {
        console.script({key::down, key::down, key::down, key::enter, key::down});
        for (const Bytes& bytes : captures) {
            console.script({key::enter});
            scanBytes.script(bytes);
        }
        runPart([] {
            startProgram(startRecord());
            runMenu();
        });
    }
    static Code storedCode() {
        Code c{};
        for (std::size_t i = 0; i < breakKeyCodeSize; ++i) {
            c[i] = workingRecord.byte(rec::breakKeyCode + i);
        }
        return c;
    }
    static std::string liveLine(const std::array<std::uint8_t, platform::videoBytes>& frame) {
        std::string s;
        for (int col = liveCol; col < liveCol + 27; ++col) {
            s.push_back(static_cast<char>(frame[(liveRow * 80 + col) * 2]));
        }
        return s;
    }
};

TEST_F(BreakKeyCaptureTest, StoresEachKeyAsTheKeyboardReportsIt) {
    struct Case {
        Bytes bytes;
        const char* name;
        std::uint8_t shift;
        Code code;
        int unread = 0;  // bytes left when the key is taken, dropped
    };
    const Case cases[] = {
        {{0x1C}, "Alt+F1", 0x02, {0x3B}},  // Enter alone cancels
        {{0x2A, 0xAA, 0x1C}, "Alt+F1", 0x02, {0x3B}},
        {{0x2A, 0x1C}, "Shift+Enter", 0x24, {0x1C}},
        {{0x1D, 0x1C}, "Ctrl+Enter", 0x01, {0x1C}},
        {{0xE0, 0x1C}, "Keypad Enter", 0x10, {0xE0, 0x1C}},
        {{0x1D, 0xE0, 0x46, 0xE0, 0xC6}, "Ctrl+Break", 0x01, {0x46}},
        {{0x1D, 0x46}, "Ctrl+Break", 0x01, {0x46}},
        {{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, "Pause", 0x10, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {{0x01}, "Escape", 0x00, {0x01}},
        {{0xE0, 0x1D, 0x3F}, "Ctrl+F5", 0x01, {0x3F}},
        {{0x1D, 0x38, 0x53}, "Ctrl+Alt+KeyPad .", 0x03, {0x53}},
        {{0x1D, 0x38, 0xE0, 0x53}, "Ctrl+Alt+Delete", 0x13, {0xE0, 0x53}},
        {{0xE0, 0x2A, 0xE0, 0x37}, "PrintScreen", 0x10, {0xE0, 0x37}},
        {{0x57}, "0x57", 0x00, {0x57}},
        {{0xE0, 0x5B}, "0x5B", 0x00, {0x5B}},
        // A sequence broken off: the byte that does not fit is a plain key.
        {{0xE0, 0x46, 0xE0, 0x47}, "Keypad 7", 0x00, {0x47}},
        {{0xE0, 0xE0, 0x47}, "Keypad 7", 0x00, {0x47}},
        {{0xE0, 0x38, 0xE0, 0xB8, 0x2C}, "Z", 0x00, {0x2C}},  // right Alt pressed, released
        {{0x9E, 0xE0, 0xC7, 0x1E}, "A", 0x00, {0x1E}},       // releases do not end it
        {{0x1E, 0x9E}, "A", 0x00, {0x1E}, 1},                 // released at once: still seen
        {{0x1D, 0x3F, 0xBF, 0x9D}, "Ctrl+F5", 0x01, {0x3F}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        runCaptures({c.bytes});
        EXPECT_STREQ(breakKeyText, c.name);
        EXPECT_EQ(workingRecord.byte(rec::breakKeyShift), c.shift);
        EXPECT_EQ(storedCode(), c.code);
        EXPECT_EQ(rowText(breakKeyRow, breakKeyCol, static_cast<int>(std::strlen(c.name))), c.name);
        EXPECT_EQ(currentWindow, &KeysWindow);
        EXPECT_EQ(stackDepth(), 2);
        EXPECT_EQ(scanBytes.bytesRead, static_cast<int>(c.bytes.size()) - c.unread);
        EXPECT_EQ(scanBytes.dropped, c.unread);
        EXPECT_EQ(scanBytes.installs, 1);
        EXPECT_EQ(scanBytes.restores, 1);
        EXPECT_FALSE(scanBytes.readWhileOff);
        // The stored key names itself the same way when the record is shown again.
        showAllSettings();
        EXPECT_STREQ(breakKeyText, c.name);
    }
}

// The scan codes a terminal's keys are made into when no raw keyboard is
// at hand: each decoded key as the PC keyboard would send it.
Bytes fromTerminal(const std::string& typed) {
    platform::KeyDecoder d;
    for (unsigned char b : typed) {
        d.feed(b);
    }
    d.waitExpired();
    Bytes bytes;
    while (d.hasKey()) {
        const KeyCode k = d.takeKey();
        platform::ScanScript script;
        platform::synthesiseKey(k, script, d.takenMods(), d.takenPad());
        bytes.insert(bytes.end(), script.bytes, script.bytes + script.count);
    }
    return bytes;
}

TEST_F(BreakKeyCaptureTest, KeypadKeysAreCapturedAsTheKeypad) {
    struct Case {
        const char* typed;
        const char* name;
        std::uint8_t shift;
        Code code;
    };
    const Case cases[] = {
        {"\x1bOj", "Keypad *", 0x00, {0x37}},
        {"\x1bOk", "Keypad +", 0x00, {0x4E}},
        {"\x1bOm", "Keypad -", 0x00, {0x4A}},
        {"\x1bOo", "Keypad /", 0x10, {0xE0, 0x35}},
        {"\x1bOM", "Keypad Enter", 0x10, {0xE0, 0x1C}},  // not a cancel
        {"\x1bOn", "KeyPad .", 0x00, {0x53}},
        {"\x1bOp", "Keypad 0", 0x00, {0x52}},
        {"\x1bOu", "Keypad 5", 0x00, {0x4C}},
        {"\x1bOy", "Keypad 9", 0x00, {0x49}},
        {"\x1bO1;5k", "Ctrl+Keypad +", 0x01, {0x4E}},
        {"\x1bO5j", "Ctrl+Keypad *", 0x01, {0x37}},
        {"\x1b[1;3j", "Alt+Keypad *", 0x02, {0x37}},
        {"\x1b[1;2M", "Shift+Keypad Enter", 0x34, {0xE0, 0x1C}},
        {"\x1b[1;5E", "Ctrl+Keypad 5", 0x01, {0x4C}},
        // The same characters from the main keyboard.
        {"*", "Shift+8", 0x24, {0x09}},
        {"/", "/", 0x00, {0x35}},
        {"\r", "Alt+F1", 0x02, {0x3B}},  // the main Enter cancels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + 1);
        SetUp();
        runCaptures({fromTerminal(c.typed)});
        EXPECT_STREQ(breakKeyText, c.name);
        EXPECT_EQ(workingRecord.byte(rec::breakKeyShift), c.shift);
        EXPECT_EQ(storedCode(), c.code);
    }
}

TEST_F(BreakKeyCaptureTest, LiveLineFollowsTheShiftKeysHeld) {
    struct Case {
        Bytes bytes;
        std::vector<std::string> lines;  // before each byte, and at the last wait
        ShiftFlags held;
    };
    const Case cases[] = {
        {{0x1D, 0x38, 0xB8, 0x9D}, {"", "Ctrl+", "Ctrl+Alt+", "Ctrl+", ""}, 0x00},
        {{0x2A, 0x36, 0xAA}, {"", "Shift+", "Shift+", ""}, 0x08},
        // The screen is shown before every byte; the fake Shift E0 2A changes nothing.
        {{0xE0, 0x1D, 0xE0, 0x2A, 0x2A}, {"", "", "Ctrl+", "Ctrl+", "Ctrl+", "Ctrl+Shift+"}, 0x25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        SetUp();
        runCaptures({c.bytes});  // runs out of bytes with the capture still waiting
        EXPECT_EQ(currentWindow, &BreakKeyWindow);
        EXPECT_EQ(shiftState, c.held);
        EXPECT_EQ(lastMake, 0);
        EXPECT_EQ(rowText(8, 18, 43), "Press break key combination, Enter to abort");
        EXPECT_EQ(attrAt(liveRow, liveCol), 0x71);
        ASSERT_GE(console.frames.size(), c.lines.size());
        const std::size_t first = console.frames.size() - c.lines.size();
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            std::string expected = c.lines[i];
            expected.resize(27, ' ');
            EXPECT_EQ(liveLine(console.frames[first + i]), expected) << i;
        }
        EXPECT_STREQ(breakKeyText, "Alt+F1") << "nothing is stored while the capture waits";
    }
}

TEST_F(BreakKeyCaptureTest, EachCaptureStartsWithNoKeyHeldAndDropsWhatIsLeft) {
    // Ctrl+A, with the release still pending; then S alone.
    runCaptures({{0x1D, 0x1E, 0x9E, 0x9D}, {0x1F}});
    EXPECT_STREQ(breakKeyText, "S");
    EXPECT_EQ(workingRecord.byte(rec::breakKeyShift), 0x00);
    EXPECT_EQ(storedCode(), (Code{0x1F}));
    EXPECT_EQ(scanBytes.dropped, 2);
    EXPECT_EQ(scanBytes.installs, 2);
    EXPECT_EQ(scanBytes.restores, 2);
}

// A shorter key after a longer one leaves none of the longer one's bytes.
TEST_F(BreakKeyCaptureTest, ANewKeyReplacesEveryByteOfTheOld) {
    runCaptures({{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {0x3B}});
    EXPECT_STREQ(breakKeyText, "F1");
    EXPECT_EQ(workingRecord.byte(rec::breakKeyShift), 0x00);
    EXPECT_EQ(storedCode(), (Code{0x3B}));
}

TEST_F(BreakKeyCaptureTest, HalfReceivedSequenceCarriesOverToTheNextCapture) {
    // A key, then the prefix of the next, reach the decoder before the
    // capture ends: the prefix stays pending.
    for (std::uint8_t b : {0x2C, 0xE0}) {
        keyCaptureIsr(b);
    }
    EXPECT_EQ(lastMake, 0x2C);
    EXPECT_EQ(decoderState, DecoderState::sequenceState);

    // The next capture goes on with that sequence: 47h completes E0 47.
    runCaptures({{0x47}});
    EXPECT_STREQ(breakKeyText, "Home");
    EXPECT_EQ(workingRecord.byte(rec::breakKeyShift), 0x10);
    EXPECT_EQ(storedCode(), (Code{0xE0, 0x47}));
    EXPECT_EQ(decoderState, DecoderState::normalState);
}

}  // namespace
}  // namespace kqv::test
