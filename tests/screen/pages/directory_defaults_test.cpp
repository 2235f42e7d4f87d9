/*
 * Drives the configuration program with scripted keys to check two windows. The Directory window
 * edits the install-directory bytes of the record, and the Defaults window asks before it resets
 * the whole record. Each test queues its keys on the console first, then calls run or runWith with
 * a starting record, and then checks workingRecord, the window stack and the drawn cells. The
 * helpers storedDir, withDir and field read, seed and build the raw field bytes, so the checks
 * cover the bytes after the terminator as well as the text. Cases that share one test body call
 * restart() between them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/record/record.h"
#include "screen/items/binding.h"
#include "screen/keys/keys_window.h"
#include "screen/pages/defaults_page.h"
#include "screen/pages/directory_page.h"
#include "support/files_fixture.h"

namespace kqv::test {
namespace {

// The DirectoryWindow's frame corner is at row 5, column 14: the field is
// screen row 8 from column 15.
constexpr int fieldRow = 8;
constexpr int fieldCol = 15;

std::string storedDir(const ConfigRecord& r) {
    // Returns all rec::installDirSize bytes, zeros and stale tail included, so a comparison also
    // catches changes past the terminator.
    return std::string(reinterpret_cast<const char*>(&r.bytes[rec::installDir]), rec::installDirSize);
}

ConfigRecord withDir(const std::string& bytes) {
    ConfigRecord r = defaultRecord;
    // std::min keeps a long string from spilling into the record bytes that follow the field. A
    // shorter string leaves the rest of the field as defaultRecord has it.
    std::memcpy(&r.bytes[rec::installDir], bytes.data(), std::min(bytes.size(), rec::installDirSize));
    return r;
}

// The 64 field bytes: text, a zero, then what was there before.
std::string field(const std::string& text, const std::string& before = {}) {
    std::string f = before;
    f.resize(rec::installDirSize, '\0');
    // Copies the text and its terminating zero over the start of before, so text must be shorter
    // than the field. Example: text "C:\TO\" over "C:\TOOLS\KQV\" writes seven bytes, and bytes 7
    // to 12 keep "S\KQV\".
    std::memcpy(f.data(), text.c_str(), text.size() + 1);
    return f;
}

class DirectoryTest : public FilesProgramTest {
protected:
    // From Debugging, four Downs pass Screen, Colours and Keys to reach Directory. A fifth Down
    // skips the separator and lands on Defaults.
    void openDirectory() { console.script({key::down, key::down, key::down, key::down, key::enter}); }
    void openDefaults() { console.script({key::down, key::down, key::down, key::down, key::down, key::enter}); }
    // Queues one Backspace per count, so zero or a negative n queues nothing.
    void erase(int n) {
        for (int i = 0; i < n; ++i) {
            console.script({key::backspace});
        }
    }
};

// One editing scenario: erased Backspaces, then the typed text, then the last key, run on a record
// whose field holds before. The whole field is then compared with after.
struct DirCase {
    const char* name;
    std::string before;  // the 64 field bytes at start
    int erased;          // Backspaces after the last character
    std::string typed;
    std::uint16_t last;  // Enter or Esc
    std::string after;
};

TEST_F(DirectoryTest, EditingStoresTheDirectoryAsTheDebuggerReadsIt) {
    // Sixty characters is the typing limit, and Enter adds the backslash to make 61. Typing sixty
    // + "ee" drops both e's.
    const std::string sixty(60, 'd');
    // Worked case: a field of 61 less three Backspaces leaves 58 d's, "ab" brings it to 60, and
    // Enter adds "\", giving 61 characters with the old tail behind the zero.
    const DirCase cases[] = {
        {"a backslash is appended", field(""), 0, "C:\\KQV", key::enter, field("C:\\KQV\\")},
        {"a final backslash is kept", field(""), 0, "C:\\KQV\\", key::enter, field("C:\\KQV\\")},
        {"a colon gets one too", field(""), 0, "D:", key::enter, field("D:\\")},
        {"an empty text stays empty; the old tail stays", field("C:\\OLD\\"), 7, "", key::enter,
         field("", field("C:\\OLD\\"))},
        {"a shorter text leaves the old tail", field("C:\\TOOLS\\KQV\\"), 8, "", key::enter,
         field("C:\\TO\\", field("C:\\TOOLS\\KQV\\"))},
        {"Esc keeps the field", field("C:\\KQV\\"), 3, "XYZ", key::esc, field("C:\\KQV\\")},
        {"sixty typed characters and no more", field(""), 0, sixty + "ee", key::enter, field(sixty + "\\")},
        {"a field of 61 takes nothing until it is shorter", field(sixty + "\\"), 0, "ee", key::enter,
         field(sixty + "\\")},
        {"Backspace below 60 lets typing in again", field(sixty + "\\"), 3, "ab", key::enter,
         field(std::string(58, 'd') + "ab\\", field(sixty + "\\"))},
    };
    for (const DirCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        openDirectory();
        erase(c.erased);
        console.type(c.typed);
        console.script({c.last});
        // The queued keys are consumed only once runWith starts the program on the seeded record.
        runWith(withDir(c.before));
        EXPECT_EQ(storedDir(workingRecord), c.after);
        EXPECT_EQ(currentWindow, &MainWindow) << "the window closes either way";
        EXPECT_EQ(stackDepth(), 1);
        ConfigRecord others = workingRecord;
        // Puts the default field bytes back into a copy, so any other byte that the edit changed
        // makes the comparison fail.
        std::memcpy(&others.bytes[rec::installDir], &defaultRecord.bytes[rec::installDir], rec::installDirSize);
        EXPECT_EQ(others, defaultRecord) << "only the field changes";
    }
}

TEST_F(DirectoryTest, TheFieldOpensWithTheCurrentDirectoryAndTheCursorAfterIt) {
    openDirectory();
    runWith(withDir(field("C:\\KQV\\")));
    EXPECT_EQ(rowText(6, 15, 60), "   Enter the path where KQV.EXE is installed (optional)     ");
    EXPECT_EQ(rowText(fieldRow, fieldCol, 60), "C:\\KQV\\" + std::string(53, ' '));
    // The highlight covers all 60 field columns, up to column 74, not just the text.
    EXPECT_EQ(attrAt(fieldRow, fieldCol + 59), 0x40);
    EXPECT_EQ(console.cursor.row, fieldRow);
    // The cursor sits just after the seven characters of "C:\KQV\".
    EXPECT_EQ(console.cursor.col, fieldCol + 7);
}

TEST_F(DirectoryTest, SavedFileCarriesTheDirectory) {
    const std::string name = dir.file("dir.cfg");
    openDirectory();
    console.type("C:\\DEBUG");
    console.script({key::enter});
    // Directory is still the current entry: three Downs reach Save.
    console.script({key::down, key::down, key::down, key::enter, key::enter});
    enterName(name);
    run();
    const Bytes saved = readBytes(name);
    ASSERT_EQ(saved.size(), recordSize);
    // The ten bytes are "C:\DEBUG\" and its zero. The length argument keeps the embedded zero in
    // the expected string.
    EXPECT_EQ(std::string(saved.begin() + rec::installDir, saved.begin() + rec::installDir + 10),
              std::string("C:\\DEBUG\\\0", 10));
}

TEST_F(DirectoryTest, AFieldWithoutTerminatorIsOfferedCutAndStoredWithinItsBytes) {
    // 64 characters and no zero, as another tool may write the field; and
    // 62 characters with their zero, one more than the editor ever stores.
    std::string full;
    for (int i = 0; i < 64; ++i) {
        full.push_back(static_cast<char>('A' + i % 26));
    }
    for (const std::string& before : {full, field(full.substr(0, 62))}) {
        SCOPED_TRACE(before.find('\0') == std::string::npos ? "unterminated" : "62 characters");
        // Shown and offered as its first 61 characters, up to the window's
        // right border (column 75) and not beyond: the rest of the row and
        // the customKeys after the field are not read.
        ConfigRecord r = withDir(before);
        // Marks the word right after the field, so reading or writing past the 64 bytes would show
        // up as a changed value.
        r.setWord(rec::customKeys, 0x4141);
        restart();
        openDirectory();
        runWith(r);
        EXPECT_EQ(rowText(fieldRow, fieldCol, 61), full.substr(0, 61));
        EXPECT_EQ(charAt(fieldRow, 76), 0xB0) << "nothing drawn past column 75";

        // Esc leaves all 64 bytes; Enter stores the 61 characters, a
        // backslash and the zero within the field.
        restart();
        openDirectory();
        console.script({key::esc});
        runWith(r);
        EXPECT_EQ(storedDir(workingRecord), before);

        restart();
        openDirectory();
        console.script({key::enter});
        runWith(r);
        // 61 characters, a backslash and a zero fill 63 bytes. The 64th byte keeps whatever before
        // held there.
        EXPECT_EQ(storedDir(workingRecord), full.substr(0, 61) + std::string("\\\0", 2) + before.substr(63));
        EXPECT_EQ(workingRecord.word(rec::customKeys), 0x4141);
    }
}

TEST_F(DirectoryTest, AttributeCodesInAStoredDirectoryShowAsGlyphs) {
    // 18h would take the next byte as a palette index and 0Ah would blank
    // the rest of the field and push the text past it: both are shown as
    // characters instead, each on its own and together.
    const std::string cases[] = {
        std::string("C:\\A") + '\x18' + "B" + '\x0A' + "C\\",
        std::string("A") + '\x0A' + std::string(40, 'B'),
        std::string("A") + '\x18' + std::string(40, 'B'),
    };
    for (const std::string& odd : cases) {
        SCOPED_TRACE(odd.size());
        restart();
        openDirectory();
        runWith(withDir(field(odd)));
        const int n = static_cast<int>(odd.size());
        EXPECT_EQ(rowText(fieldRow, fieldCol, n), odd);
        // The second field cell still carries the field attribute, so the odd byte did not start a
        // colour change.
        EXPECT_EQ(attrAt(fieldRow, fieldCol + 1), 0x40);
        EXPECT_EQ(rowText(fieldRow, fieldCol + n, 60 - n), std::string(static_cast<std::size_t>(60 - n), ' '));
        EXPECT_EQ(charAt(fieldRow, 75), 0xB3) << "the frame stays";
        EXPECT_EQ(charAt(fieldRow + 1, 14), 0xB3) << "the row below keeps the frame";
        EXPECT_EQ(console.cursor.col, fieldCol + n);

        restart();
        openDirectory();
        console.script({key::enter});
        runWith(withDir(field(odd)));
        // A backslash is appended unless the text already ends with one, as the first case does.
        const std::string stored = odd.back() == '\\' ? odd : odd + "\\";
        EXPECT_EQ(storedDir(workingRecord), field(stored));
    }
}

class DefaultsTest : public DirectoryTest {
protected:
    // A record in which every part the Defaults window resets differs.
    static ConfigRecord changedRecord() {
        ConfigRecord r = defaultRecord;
        // XOR flips the two low bits whatever the default holds, so the value is sure to differ.
        r.setWord(rec::flagsA, static_cast<std::uint16_t>(r.word(rec::flagsA) ^ 0x0003));
        r.setByte(rec::defaultRadix, static_cast<std::uint8_t>(r.byte(rec::defaultRadix) ^ 1));
        for (std::size_t i = 0; i < rec::colourCount; ++i) {
            r.setByte(rec::colours + i, static_cast<std::uint8_t>(0x1E + i));
        }
        r.setByte(rec::breakKeyShift, 0x01);
        r.setByte(rec::breakKeyCode, 0x3F);
        r.setByte(rec::picIrqBase, 0x90);
        std::memcpy(&r.bytes[rec::installDir], "C:\\KQV\\", 8);
        r.setWord(rec::customKeys, 0x3B00);
        // Clears both bits of the 0x0180 mask and then sets only 0x0100.
        r.setWord(rec::flagsB, static_cast<std::uint16_t>((r.word(rec::flagsB) & ~0x0180) | 0x0100));
        return r;
    }
};

TEST_F(DefaultsTest, YesPutsEveryValueBack) {
    const ConfigRecord r = changedRecord();
    openDefaults();
    runWith(r);
    EXPECT_EQ(rowText(8, 15, 35), " This will reset all default values");
    EXPECT_EQ(rowText(9, 15, 30), "      Do you wish to continue?");
    EXPECT_EQ(rowText(10, 28, 9), "   Yes   ");
    EXPECT_EQ(attrAt(10, 28), 0x40) << "Yes is current";
    EXPECT_EQ(rowText(11, 28, 9), "   No    ");

    restart();
    openDefaults();
    console.script({key::enter});
    runWith(r);
    // A plain Enter takes Yes, since Yes is current when the window opens.
    EXPECT_EQ(workingRecord, defaultRecord);
    EXPECT_EQ(currentWindow, &MainWindow);
    EXPECT_EQ(stackDepth(), 1);
    for (std::size_t i = 0; i < rec::colourCount; ++i) {
        // The live palette is reloaded as well, not just the record bytes.
        EXPECT_EQ(Palette[i], defaultRecord.byte(rec::colours + i));
    }
    // Derived display state is refreshed from the reset record too: the key-definitions label and
    // the IRQ range text.
    EXPECT_STREQ(keyDefinitionsValueItem().text, "Microsoft");
    EXPECT_EQ(std::string(irqRangeText), "INTs D8-DF");
    EXPECT_EQ(charAt(10, 28), 0xB0) << "the window is gone from the screen";
}

TEST_F(DefaultsTest, NoAndEscChangeNothing) {
    const ConfigRecord r = changedRecord();
    // No by Down and Enter, Esc on Yes, and Esc on No must all leave the record as it was.
    for (const std::vector<std::uint16_t>& keys :
         {std::vector<std::uint16_t>{key::down, key::enter}, std::vector<std::uint16_t>{key::esc},
          std::vector<std::uint16_t>{key::down, key::esc}}) {
        restart();
        openDefaults();
        for (std::uint16_t k : keys) {
            console.script({k});
        }
        runWith(r);
        EXPECT_EQ(workingRecord, r);
        EXPECT_EQ(currentWindow, &MainWindow);
        EXPECT_EQ(stackDepth(), 1);
    }
}

TEST_F(DefaultsTest, PagesOpenedAfterwardsShowTheDefaults) {
    // Defaults, Yes; then the Directory window shows an empty field.
    openDefaults();
    // Enter confirms Yes. Up from Defaults skips the separator to Directory, and Enter opens it.
    console.script({key::enter, key::up, key::enter});
    runWith(changedRecord());
    EXPECT_EQ(currentWindow, &DirectoryWindow);
    EXPECT_EQ(rowText(fieldRow, fieldCol, 10), std::string(10, ' '));
}

}  // namespace
}  // namespace kqv::test
