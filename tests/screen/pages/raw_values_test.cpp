/*
 * Checks how the Debugging, Screen and Keys windows draw record values that no option table holds,
 * and what Enter does on such a value. Each case calls SetUp() to reset the fixture, edits a copy
 * of defaultRecord, and opens the window straight away through openOn, without the main menu. Keys
 * queued beforehand are played inside that window. valueRow reads from the value column to the
 * right frame, and padded extends the expected text to that width, so leftover characters fail the
 * comparison.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/record/record.h"
#include "core/record/settings.h"
#include "screen/keys/keys_window.h"
#include "screen/pages/debugging_page.h"
#include "screen/pages/screen_page.h"
#include "support/program_fixture.h"

namespace kqv::test {
namespace {

// A record from a newer or foreign debugger: values that no option table
// holds and a break key that no name covers, as the pages draw them.
class RawValueRowsTest : public ProgramTest {
protected:
    void openOn(const ConfigRecord& r, WindowRec& w) {
        // runPart runs startProgram and openWindow together, so queued keys reach the opened
        // window rather than the main menu.
        runPart([&] {
            startProgram(r);
            openWindow(w);
        });
    }
    // A row's value, from the value column up to the window's right frame.
    static std::string valueRow(const WindowRec& w, int row) {
        const int col = w.col + 29;
        // Runs from w.col + 29 through w.col + w.width, which is width - 28 cells. The right frame
        // is at w.col + w.width + 1.
        return rowText(w.row + row, col, w.col + w.width + 1 - col);
    }
    static std::string padded(const std::string& s, std::size_t width) {
        // Pads only. A string already at or past width comes back unchanged.
        return s + std::string(width > s.size() ? width - s.size() : 0, ' ');
    }
    static void setBreakKey(ConfigRecord& r, std::uint8_t shift, const std::vector<std::uint8_t>& code) {
        r.bytes[rec::breakKeyShift] = shift;
        // Unused code bytes are zeroed, and the loop bound cuts off any code longer than
        // rec::breakKeyCodeSize.
        for (std::size_t i = 0; i < rec::breakKeyCodeSize; ++i) {
            r.bytes[rec::breakKeyCode + i] = i < code.size() ? code[i] : 0;
        }
    }
};

struct RawRow {
    const char* name;
    WindowRec* window;
    // Row within the window, counted from its frame row.
    int row;
    std::function<void(ConfigRecord&)> set;
    const char* shown;
};

// Bytes show as two hex digits and words as four, for example 7 as "0x07" and 0x1E as "0x001E".
// The seven-byte break key shows a "Ctrl+Alt+" prefix, three code bytes and "...".
TEST_F(RawValueRowsTest, RawValuesAreShownInsideTheFrame) {
    const RawRow rows[] = {
        {"Expression Language", &DebuggingWindow, 5, [](ConfigRecord& r) { r.bytes[rec::exprLanguage] = 0x5A; },
         "0x5A"},
        {"Default Radix", &DebuggingWindow, 6, [](ConfigRecord& r) { r.bytes[rec::defaultRadix] = 7; }, "0x07"},
        {"Default Expression Format", &DebuggingWindow, 7, [](ConfigRecord& r) { r.bytes[rec::exprFormat] = 0; },
         "0x00"},
        {"Keyboard Keeper", &DebuggingWindow, 1,
         [](ConfigRecord& r) { storeSetting(r, setting::keyboardKeeper, 0x2010); }, "0x2010"},
        {"Screen Height", &ScreenWindow, 1, [](ConfigRecord& r) { r.setWord(rec::screenHeight, 0x1E); }, "0x001E"},
        {"Default Output Mode", &ScreenWindow, 4, [](ConfigRecord& r) { storeSetting(r, setting::outputMode, 3); },
         "0x0003"},
        {"Default Swapping Mode", &ScreenWindow, 5,
         [](ConfigRecord& r) { storeSetting(r, setting::swapMode, 0x0060); }, "0x0060"},
        {"Default Swapping Type", &ScreenWindow, 6,
         [](ConfigRecord& r) { storeSetting(r, setting::swapType, 0x0380); }, "0x0380"},
        {"Key Definitions", &KeysWindow, 1, [](ConfigRecord& r) { storeSetting(r, setting::keySet, 0x0180); },
         "0x0180"},
        {"Break key E0 5B", &KeysWindow, 2, [](ConfigRecord& r) { setBreakKey(r, 0x10, {0xE0, 0x5B}); },
         "0xE0 0x5B"},
        {"Break key, seven bytes with Ctrl+Alt", &KeysWindow, 2,
         [](ConfigRecord& r) { setBreakKey(r, 0x13, std::vector<std::uint8_t>(7, 0xE0)); },
         "Ctrl+Alt+0xE0 0xE0 0xE0 ..."},
    };
    for (const RawRow& c : rows) {
        SCOPED_TRACE(c.name);
        // TEST_F calls SetUp once per test, so each case calls it again to start from a clean
        // console and screen.
        SetUp();
        ConfigRecord r = defaultRecord;
        c.set(r);
        openOn(r, *c.window);
        const WindowRec& w = *c.window;
        const std::string value = valueRow(w, c.row);
        EXPECT_EQ(value, padded(c.shown, value.size()));
        EXPECT_EQ(charAt(w.row + c.row, w.col + w.width + 1), 0xB3) << "the right frame stays";
    }
}

// Enter on a raw value steps to the table's first entry and stores it; the
// label drawn over a longer raw text leaves nothing of it.
TEST_F(RawValueRowsTest, AStepFromARawValueCoversIt) {
    struct Step {
        RawRow row;
        int downs;
        const char* stepped;
        std::function<bool(const ConfigRecord&)> stored;
    };
    const Step steps[] = {
        {{"Default Radix", &DebuggingWindow, 6, [](ConfigRecord& r) { r.bytes[rec::defaultRadix] = 7; }, "0x07"},
         4, "2",
         [](const ConfigRecord& r) { return r.byte(rec::defaultRadix) == 2; }},
        {{"Default Swapping Mode", &ScreenWindow, 5,
          [](ConfigRecord& r) { storeSetting(r, setting::swapMode, 0x0060); }, "0x0060"},
         3, "Off",
         [](const ConfigRecord& r) { return (r.word(rec::flagsB) & 0x0060) == 0; }},
        {{"Expression Language", &DebuggingWindow, 5, [](ConfigRecord& r) { r.bytes[rec::exprLanguage] = 0x5A; },
          "0x5A"},
         3, "Assembler",
         [](const ConfigRecord& r) { return r.byte(rec::exprLanguage) == 0x41; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row.name);
        SetUp();
        ConfigRecord r = defaultRecord;
        s.row.set(r);
        // downs Down presses bring the current item to the raw row, and Enter then steps it.
        std::vector<std::uint16_t> keys(static_cast<std::size_t>(s.downs), key::down);
        keys.push_back(key::enter);
        // Appended to the queue before openOn, so the keys play after the window opens.
        console.keys.insert(console.keys.end(), keys.begin(), keys.end());
        openOn(r, *s.row.window);
        const std::string value = valueRow(*s.row.window, s.row.row);
        // Padding to the full value width shows that a short label like "Off" leaves nothing of
        // the longer "0x0060".
        EXPECT_EQ(value, padded(s.stepped, value.size()));
        EXPECT_TRUE(s.stored(workingRecord));
    }
}

}  // namespace
}  // namespace kqv::test
