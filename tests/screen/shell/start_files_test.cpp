// Files named on the command line of the full-screen program.
#include <string>

#include "screen/files/config_file.h"
#include "screen/files/exe_patch.h"
#include "screen/shell/startup.h"
#include "support/exe_builder.h"
#include "support/files_fixture.h"

namespace kqv::test {
namespace {

class StartFilesTest : public FilesProgramTest {};

TEST_F(StartFilesTest, AFileIsLoadedAtStartAndOfferedByLoadAndSave) {
    const std::string name = dir.file("setup.cfg");
    ConfigRecord r = validRecord();
    writeBytes(name, bytesOf(r));
    setStartFiles(name.c_str(), nullptr);
    run();
    EXPECT_EQ(workingRecord, r);
    EXPECT_EQ(Palette[0], r.byte(rec::colours));
    EXPECT_EQ(std::string(loadNameField), name);
    EXPECT_EQ(std::string(saveNameField), name);
    EXPECT_EQ(currentWindow, &MainWindow);
}

TEST_F(StartFilesTest, AFileThatFailsShowsTheErrorBoxOverTheMainMenu) {
    const std::string name = dir.file("missing.cfg");
    setStartFiles(name.c_str(), nullptr);
    run();
    EXPECT_EQ(shownMessage(), "     Unable to open file.   ");
    EXPECT_EQ(workingRecord, defaultRecord);
    console.script({key::enter});
    runPart([] { runMenu(); });
    EXPECT_EQ(stackDepth(), 1);
}

// A name may hold any byte but 00h; in its field each one is a glyph, and
// the field ends where the window's frame begins.
TEST_F(StartFilesTest, ANameIsDrawnAsGlyphsWithinItsField) {
    const std::string name = "a\nb\x18" "c.cfg";
    setStartFiles(name.c_str(), nullptr);
    console.script({key::enter});  // the error box: no such file
    openLoad();
    run();
    EXPECT_EQ(rowText(11, 15, static_cast<int>(name.size())), name);
    EXPECT_EQ(rowText(11, 75, 5), "\xB3\xB0\xB0\xB0\xB0") << "the frame and the background beyond intact";
}

TEST_F(StartFilesTest, TheExecutableNameIsWhatModifyOffers) {
    setStartFiles(nullptr, "/opt/dos/KQV.EXE");
    // Save, Modify KQV.EXE: the field starts from the given name.
    openSave();
    console.script({key::down, key::enter});
    run();
    EXPECT_EQ(std::string(exePath), "/opt/dos/KQV.EXE");
    EXPECT_EQ(rowText(14, 15, 16), "/opt/dos/KQV.EXE");
    EXPECT_FALSE(startFilesFit(std::string(200, 'x').c_str(), nullptr));
    EXPECT_FALSE(startFilesFit(nullptr, std::string(ownPathSize, 'x').c_str()));
    EXPECT_TRUE(startFilesFit(std::string(78, 'x').c_str(), std::string(ownPathSize - 1, 'x').c_str()));
}

// An executable whose record block holds r, its CRC sealed.
Bytes exeHolding(const ConfigRecord& r) {
    Bytes exe = makeExe(700, 300);
    std::copy(r.bytes.begin(), r.bytes.end(), exe.begin() + 700);
    sealCrc(exe, 700);
    return exe;
}

TEST_F(StartFilesTest, AnExecutableGivesItsRecordAndBecomesTheOneModifyOffers) {
    const std::string name = dir.file("KQV.EXE");
    const ConfigRecord r = validRecord();
    writeBytes(name, exeHolding(r));
    setStartFiles(name.c_str(), nullptr);
    run();
    EXPECT_EQ(shownMessage(), "");
    EXPECT_EQ(workingRecord, r);
    EXPECT_EQ(std::string(exePath), name);
    EXPECT_EQ(std::string(loadNameField), "KQV.CFG") << "Load and Save never offer the executable";
    EXPECT_EQ(std::string(saveNameField), "KQV.CFG");
}

TEST_F(StartFilesTest, AModifiedExecutableShowsItsMessageAndExeStillNamesTheOneOffered) {
    const std::string name = dir.file("KQV.EXE");
    Bytes exe = exeHolding(validRecord());
    exe[10] ^= 1;
    writeBytes(name, exe);
    setStartFiles(name.c_str(), "/opt/dos/KQV.EXE");
    run();
    EXPECT_EQ(shownMessage(), " KQV.EXE has been modified. ");
    EXPECT_EQ(workingRecord, defaultRecord);
    EXPECT_EQ(std::string(exePath), "/opt/dos/KQV.EXE");
    EXPECT_EQ(std::string(loadNameField), "KQV.CFG");
}

// A record of another version, in an executable that checks: its message
// fills its line of the box and nothing is drawn past the box's frame.
TEST_F(StartFilesTest, ARecordOfAnotherVersionIsRefusedInsideTheBox) {
    const std::string name = dir.file("V2.EXE");
    ConfigRecord newer = validRecord();
    newer.setWord(rec::version, 0x0200);
    storeChecksum(newer);
    writeBytes(name, exeHolding(newer));
    setStartFiles(name.c_str(), nullptr);
    run();
    const Frame* box = lastErrorFrame();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shownMessage(), "  Unknown record version.   ");
    // The message row, frame to frame, is drawn as the title row is.
    EXPECT_EQ(frameText(*box, 10, 25, 1), frameText(*box, 9, 25, 1));
    EXPECT_EQ(frameText(*box, 10, 54, 26), frameText(*box, 9, 54, 26));
    EXPECT_EQ(workingRecord, defaultRecord);
}

}  // namespace
}  // namespace kqv::test
