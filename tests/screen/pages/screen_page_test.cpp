#include <gtest/gtest.h>

#include <string>

#include "core/record/record.h"
#include "screen/pages/all_settings.h"
#include "screen/pages/screen_page.h"
#include "support/program_fixture.h"

namespace kqv::test {
namespace {

// The page's frame corner is at screen row 2, column 14: labels start in
// column 15, values in column 43, setting rows are screen rows 3 to 16.
constexpr int labelCol = 15;
constexpr int valueCol = 43;
int screenRow(int pageRow) { return 2 + pageRow; }

class ScreenPageTest : public ProgramTest {
protected:
    // From the main menu: Down to "Screen      ", Enter.
    void openPage(std::initializer_list<std::uint16_t> thenKeys) {
        console.script({key::down, key::enter});
        console.script(thenKeys);
        run();
    }
    static std::string valueAt(int pageRow, int len = 8) {
        return rowText(screenRow(pageRow), valueCol, len);
    }
};

TEST_F(ScreenPageTest, ShowsTheDefaultsTopToBottom) {
    openPage({});
    const char* expected[] = {"Default", "Off  ", nullptr, "Window", "Smart", "Standard",
                              "Off  ", "Off  ", nullptr, "On   ", "Upper", "Close", "Open ",
                              "Include"};
    for (int row = 1; row <= 14; ++row) {
        const char* e = expected[row - 1];
        if (e == nullptr) {
            EXPECT_EQ(charAt(screenRow(row), 14), 0xC3) << "separator in row " << row;
            continue;
        }
        // The value ends right there: the interior after it is blank.
        EXPECT_EQ(valueAt(row, 8), (std::string(e) + "        ").substr(0, 8)) << "row " << row;
    }
    EXPECT_EQ(rowText(screenRow(1), labelCol, 27), "Screen Height              ");
    EXPECT_EQ(rowText(screenRow(12), labelCol, 27), "Horizontal Register Window ");
    EXPECT_EQ(attrAt(screenRow(1), labelCol), 0x40);   // current: Screen Height
    EXPECT_EQ(attrAt(screenRow(2), labelCol), 0x70);   // selectable
    EXPECT_EQ(attrAt(screenRow(1), valueCol), 0x71);   // shown value
    EXPECT_EQ(charAt(screenRow(15), 14), 0xC0);        // bottom frame
}

TEST_F(ScreenPageTest, EnterOnScreenHeightStepsAndStoresTheWord) {
    const std::pair<const char*, std::uint16_t> steps[] = {
        {"25     ", 25}, {"28     ", 28}, {"43     ", 43}, {"50     ", 50}, {"Default", 0}};
    for (int n = 1; n <= 5; ++n) {
        SetUp();
        console.script({key::down, key::enter});
        for (int i = 0; i < n; ++i) {
            console.script({key::enter});
        }
        run();
        EXPECT_EQ(valueAt(1, 7), steps[n - 1].first) << n << " presses";
        EXPECT_EQ(workingRecord.word(rec::screenHeight), steps[n - 1].second) << n << " presses";
    }
}

TEST_F(ScreenPageTest, MovesOverLabelsOnlyAndKeepsChangesAfterEsc) {
    // Down three times: Restrict, Output Mode, Swapping Mode (skips the
    // separator); Enter wraps Smart to Off and clears bits 5 and 6.
    openPage({key::down, key::down, key::down, key::enter});
    EXPECT_EQ(valueAt(5, 5), "Off  ");
    EXPECT_EQ(workingRecord.word(rec::flagsB), 0x0011);
    EXPECT_EQ(attrAt(screenRow(5), labelCol), 0x40);

    // Up from the first label goes to the last; Esc closes the page and the
    // change stays; reopening starts on the first label again.
    SetUp();
    openPage({key::up, key::enter, key::esc, key::enter});
    EXPECT_EQ(workingRecord.word(rec::flagsA), 0x0000);
    EXPECT_EQ(valueAt(14, 7), "Exclude");
    EXPECT_EQ(attrAt(screenRow(1), labelCol), 0x40);
    EXPECT_EQ(attrAt(screenRow(14), labelCol), 0x70);
}

TEST_F(ScreenPageTest, SettingsAreIndependent) {
    // Restrict Height changes On while Screen Height stays Default.
    openPage({key::down, key::enter});
    EXPECT_EQ(valueAt(1, 7), "Default");
    EXPECT_EQ(valueAt(2, 5), "On   ");
    EXPECT_EQ(workingRecord.word(rec::flagsA), 0x0044);
    EXPECT_EQ(workingRecord.word(rec::screenHeight), 0);
}

TEST_F(ScreenPageTest, SteppingContinuesFromALoadedValue) {
    ConfigRecord loaded = defaultRecord;
    loaded.setWord(rec::flagsA, 0x0041);  // output mode Screen
    console.script({key::down, key::down, key::enter});
    runPart([&] {
        adoptRecord(loaded);
        openWindow(ScreenWindow);
    });
    ASSERT_FALSE(console.frames.empty());
    video = console.frames.front();
    EXPECT_EQ(valueAt(4, 6), "Screen");
    video = console.frames.back();
    EXPECT_EQ(valueAt(4, 6), "DOS   ");
    EXPECT_EQ(workingRecord.word(rec::flagsA), 0x0042);
}

}  // namespace
}  // namespace kqv::test
