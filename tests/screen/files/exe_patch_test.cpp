#include "screen/files/exe_patch.h"
#include "core/files/record_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "core/files/byte_reader.h"
#include "screen/files/config_file.h"
#include "screen/files/kept_record.h"
#include "screen/ui/editor.h"
#include "support/exe_builder.h"
#include "support/files_fixture.h"

namespace kqv::test {
namespace {

class ScanTest : public FilesProgramTest {
protected:
    // Scans the file; the handle is closed again.
    bool scan(const Bytes& bytes, std::uint16_t& crc) {
        writeBytes(dir.file("x.exe"), bytes);
        FileHandle h = platform::noFile;
        FileOutcome outcome;
        EXPECT_TRUE(openFileForUpdate(dir.file("x.exe").c_str(), h, outcome));
        readerStart(h);
        const bool found = scanExecutable(crc);
        // Found or not, the scan has delivered every byte of the file once.
        EXPECT_EQ(readerPosition(), bytes.size());
        closeFile(h, outcome);
        return found;
    }
};

TEST_F(ScanTest, FindsBlockWhereverItLies) {
    struct Case {
        const char* name;
        std::size_t prefix;
        std::size_t suffix;
    };
    const Case cases[] = {
        {"at the start", 0, 100},
        {"across a block boundary", 2045, 100},
        {"signature ending on a block's last byte", 2042, 100},
        {"file ends right after the CRC word", 100, 0},
        {"CRC word ends on a block boundary", 4096 - 160, 0},
        {"several blocks each side", 5000, 7000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes exe = sealedExe(c.prefix, c.suffix);
        std::uint16_t crc = 0;
        ASSERT_TRUE(scan(exe, crc));
        EXPECT_EQ(recordOffset, c.prefix);
        EXPECT_EQ(storedCrc, exe[c.prefix + 158] | (exe[c.prefix + 159] << 8));
        EXPECT_EQ(crc, storedCrc);
    }
}

TEST_F(ScanTest, OnlyFirstOccurrenceCountsAndLaterOneIsCovered) {
    Bytes exe = sealedExe(3000, 3000);
    putBlock(exe, 3000 + 160 + 1000);  // a second signature in the covered tail
    sealCrc(exe, 3000);
    std::uint16_t crc = 0;
    ASSERT_TRUE(scan(exe, crc));
    EXPECT_EQ(recordOffset, 3000u);
    EXPECT_EQ(crc, storedCrc);
}

// A read that fails after the CRC word is a read failure, not the end of
// the file: the CRC of what was read would only call the file modified.
TEST_F(ScanTest, AReadFailureAfterTheBlockIsAFailureOfItsOwn) {
    const Bytes exe = sealedExe(3000, 5000);  // the CRC word within the first two blocks
    faults.failRead = true;
    faults.readsBeforeFailure = 2;
    faults.error = EIO;
    std::uint16_t crc = 0;
    writeBytes(dir.file("x.exe"), exe);
    FileHandle h = platform::noFile;
    FileOutcome outcome;
    ASSERT_TRUE(openFileForRead(dir.file("x.exe").c_str(), h, outcome));
    readerStart(h);
    EXPECT_FALSE(scanExecutable(crc));
    closeFile(h, outcome);
    EXPECT_TRUE(recordFound);
    EXPECT_EQ(scanFailure().failure, FileFailure::read);
    EXPECT_EQ(scanFailure().why.code, EIO);
}

TEST_F(ScanTest, MissingOrCutBlockIsNotFound) {
    std::uint16_t crc = 0;
    EXPECT_FALSE(scan(filler(10000, 3), crc)) << "no signature";
    Bytes kk = sealedExe(50, 50);
    kk[49] = 'K';  // K K Q V C F G: the second K is not a new start
    EXPECT_FALSE(scan(kk, crc));
    Bytes cut = sealedExe(50, 0);
    cut.pop_back();  // ends inside the CRC word
    EXPECT_FALSE(scan(cut, crc));
    EXPECT_FALSE(scan({}, crc));
}

class PatchTest : public FilesProgramTest {
protected:
    std::string exe;
    const timespec times[2] = {{1000000000, 123456789}, {1100000000, 987654321}};

    void SetUp() override {
        FilesProgramTest::SetUp();
        ownPath.path = dir.file("kqvcfg");
        exe = dir.file("KQV.EXE");
    }
    void writeExe(const Bytes& bytes) {
        writeBytes(exe, bytes);
        utimensat(AT_FDCWD, exe.c_str(), times, 0);
    }
    // From the main menu's first entry to the executable name editor.
    void openPatch() {
        openSave();
        console.script({key::down, key::enter});
    }
    // Reading the file moves its access time, so this comes before any
    // reading by the test. A refused patch keeps only the modification time.
    void expectTimesKept(bool accessToo = true) {
        struct stat st {};
        ASSERT_EQ(stat(exe.c_str(), &st), 0);
#ifdef __APPLE__
        const timespec access = st.st_atimespec;
        const timespec modify = st.st_mtimespec;
#else
        const timespec access = st.st_atim;
        const timespec modify = st.st_mtim;
#endif
        if (accessToo) {
            EXPECT_EQ(access.tv_sec, times[0].tv_sec);
            EXPECT_EQ(access.tv_nsec, times[0].tv_nsec);
        }
        EXPECT_EQ(modify.tv_sec, times[1].tv_sec);
        EXPECT_EQ(modify.tv_nsec, times[1].tv_nsec);
    }
};

TEST_F(PatchTest, PatchWritesOnlyTheRecordKeepsTimesAndCanBeRepeated) {
    const Bytes before = sealedExe(3000, 5000);
    writeExe(before);
    openPatch();
    console.script({key::enter});
    run();
    EXPECT_EQ(stackDepth(), 1) << "success closes the name window and the Save window";
    EXPECT_EQ(currentWindow, &MainWindow);
    EXPECT_EQ(shownMessage(), "");
    EXPECT_EQ(std::string(exeNameField), exe);
    expectTimesKept();

    Bytes expected = before;
    ConfigRecord written = defaultRecord;
    written.setWord(rec::checksum, 0xFC70);
    std::copy(written.bytes.begin(), written.bytes.end(), expected.begin() + 3000);
    EXPECT_EQ(readBytes(exe), expected);

    restart();
    utimensat(AT_FDCWD, exe.c_str(), times, 0);
    openPatch();
    console.script({key::enter});
    run();
    EXPECT_EQ(currentWindow, &MainWindow) << "a patched file still passes its check";
    EXPECT_EQ(shownMessage(), "");
    expectTimesKept();
    EXPECT_EQ(readBytes(exe), expected);
}

struct Refusal {
    const char* name;
    std::function<void(Bytes&, FaultyFiles&)> prepare;
    const char* message;  // "" for none
    bool unchanged;
};

const Refusal refusals[] = {
    {"no signature", [](Bytes& b, FaultyFiles&) { b = filler(6000, 4); }, noRecordMessage, true},
    {"K K Q V C F G", [](Bytes& b, FaultyFiles&) { b[2999] = 'K'; }, noRecordMessage, true},
    {"a single byte", [](Bytes& b, FaultyFiles&) { b.assign(1, 0); }, noRecordMessage, true},
    {"ends inside the record", [](Bytes& b, FaultyFiles&) { b.resize(3100); }, cutRecordMessage, true},
    {"ends inside the CRC word", [](Bytes& b, FaultyFiles&) { b.resize(3159); }, cutRecordMessage, true},
    {"byte before the signature changed", [](Bytes& b, FaultyFiles&) { b[10] ^= 0x01; }, modifiedMessage, true},
    {"byte after the CRC word changed", [](Bytes& b, FaultyFiles&) { b.back() ^= 0x80; }, modifiedMessage, true},
    {"CRC word changed", [](Bytes& b, FaultyFiles&) { b[3158] ^= 0x01; }, modifiedMessage, true},
    {"missing file", [](Bytes& b, FaultyFiles&) { b.clear(); }, openMessage, true},
    {"times not readable", [](Bytes&, FaultyFiles& f) { f.failGetStamp = true; }, readMessage, true},
    {"seek fails", [](Bytes&, FaultyFiles& f) { f.failSeek = true; }, "", true},
    {"record not fully written", [](Bytes&, FaultyFiles& f) { f.writeBudget = 100; }, writeMessage, false},
    {"times may not be set", [](Bytes&, FaultyFiles& f) { f.notOwner = true; }, timesNotKeepableMessage, true},
    {"flush fails", [](Bytes&, FaultyFiles& f) { f.failCommit = true; }, writeMessage, false},
};

TEST_F(PatchTest, RefusalsAndFailuresLeaveTheSaveWindowOpen) {
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        restart();
        unlink(exe.c_str());
        Bytes bytes = sealedExe(3000, 5000);
        r.prepare(bytes, faults);
        if (!bytes.empty()) {
            writeExe(bytes);
        }
        openPatch();
        console.script({key::enter});  // accept the name
        if (*r.message != 0) {
            console.script({key::enter});  // Ok
        }
        run();
        EXPECT_EQ(shownMessage(), r.message);
        EXPECT_EQ(stackDepth(), 2);
        EXPECT_EQ(currentWindow, &SaveWindow);
        EXPECT_TRUE(isHighlighted(SaveWindow, 1)) << "Modify KQV.EXE stays current";
        EXPECT_EQ(faults.openHandles, 0);
        EXPECT_EQ(workingRecord.word(rec::checksum), 0xFC70);
        if (r.unchanged && !bytes.empty()) {
            expectTimesKept(false);
            EXPECT_EQ(readBytes(exe), bytes);
        }
    }
}

// Once the record is written, what fails after it loses nothing: a close
// that reports failure is not shown, and times that could not be set back
// are a warning over a patch that is done.
TEST_F(PatchTest, WhatFailsAfterTheWriteLeavesThePatchDone) {
    const std::pair<bool FaultyFiles::*, const char*> cases[] = {
        {&FaultyFiles::failClose, ""},
        {&FaultyFiles::failSetStamp, timesNotKeptMessage},
    };
    for (const auto& [fault, message] : cases) {
        SCOPED_TRACE(message);
        restart();
        writeExe(sealedExe(3000, 5000));
        faults.*fault = true;
        workingRecord.setByte(rec::colours, 0x1E);
        openPatch();
        console.script({key::enter});
        if (*message != 0) {
            console.script({key::enter});  // Ok
        }
        run();
        EXPECT_EQ(shownMessage(), message);
        EXPECT_EQ(currentWindow, &MainWindow);
        EXPECT_FALSE(recordChanged()) << "the record on file is the working record";
        EXPECT_EQ(faults.openHandles, 0);
        const Bytes written = readBytes(exe);
        EXPECT_TRUE(std::equal(workingRecord.bytes.begin(), workingRecord.bytes.end(), written.begin() + 3000));
    }
}

TEST_F(PatchTest, ReadOnlyExecutableIsNotOpened) {
    const Bytes bytes = sealedExe(100, 100);
    writeExe(bytes);
    chmod(exe.c_str(), 0444);
    openPatch();
    console.script({key::enter, key::esc});  // Esc closes the box too
    run();
    EXPECT_EQ(shownMessage(), openMessage);
    EXPECT_EQ(currentWindow, &SaveWindow);
    EXPECT_EQ(readBytes(exe), bytes);
}

TEST_F(PatchTest, EditorAlwaysStartsFromExePathWhileFieldShowsLastName) {
    // Not found in the working directory; unlike exePath it does not start
    // with the directory, so the part left of the error box tells them apart.
    const std::string typed = "OTHERNAME";
    openPatch();
    enterName(typed);
    console.script({key::enter});                           // Ok on "Unable to open"
    console.script({key::enter});                           // Modify KQV.EXE again
    run();                                                  // stops in the editor
    const Frame* box = lastErrorFrame();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(frameText(*box, 14, 15, static_cast<int>(typed.size())), typed)
        << "the field shows the accepted name behind the error box";
    EXPECT_EQ(std::string(exeNameField), typed);
    EXPECT_EQ(currentWindow, &ExeNameWindow);
    EXPECT_EQ(std::string(editBuffer, editEnd), exe) << "a new edit starts from exePath";
    EXPECT_EQ(rowText(14, 15, static_cast<int>(exe.size()) + 1), exe + " ");
}

// A path longer than the field is offered as "..." and its tail, as much as
// the field holds; accepted as it stands it patches the file of the whole
// path, edited it is a name like any other.
TEST_F(PatchTest, ALongPathIsOfferedAsItsTailAndStandsForTheWholePath) {
    // Longer than the field but within the editor's limit, then deeper than
    // the executable name field holds, too.
    std::string deep = dir.path();
    std::string offered;
    for (const std::size_t length : {std::size_t{70}, exePathSize + 10}) {
        SCOPED_TRACE(length);
        while (deep.size() + 8 < length) {
            deep += "/n";
            ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
        }
        ownPath.path = deep + "/kqvcfg";
        exe = deep + "/KQV.EXE";
        ASSERT_GT(exe.size(), 60u);
        writeExe(sealedExe(3000, 5000));
        offered = "..." + exe.substr(exe.size() - 57);

        restart();
        openPatch();
        run();  // stops in the editor
        EXPECT_EQ(std::string(editBuffer, editEnd), offered);
        // The field is screen row 14, columns 15 to 74, inside the frame.
        EXPECT_EQ(rowText(14, 15, 60), offered);
        EXPECT_EQ(charAt(14, 75), 0xB3) << "the right frame is not overwritten";
        EXPECT_EQ(charAt(15, 14), 0xB3);
        EXPECT_EQ(rowText(15, 15, 60), std::string(60, ' ')) << "nothing runs onto the next row";
        EXPECT_EQ(charAt(15, 75), 0xB3);
    }

    restart();
    openPatch();
    console.script({key::enter});
    run();
    EXPECT_EQ(shownMessage(), "");
    EXPECT_EQ(currentWindow, &MainWindow);
    ConfigRecord written = defaultRecord;
    written.setWord(rec::checksum, 0xFC70);
    const Bytes now = readBytes(exe);
    EXPECT_TRUE(std::equal(written.bytes.begin(), written.bytes.end(), now.begin() + 3000));

    restart();
    openPatch();
    console.script({key::backspace, key::enter, key::enter});
    run();
    EXPECT_EQ(shownMessage(), openMessage);
    EXPECT_EQ(std::string(exeNameField), offered.substr(0, offered.size() - 1));
}

TEST_F(PatchTest, CancelReturnsToTheSaveWindow) {
    writeExe(sealedExe(100, 100));
    openPatch();
    console.script({'x', key::esc});
    run();
    EXPECT_EQ(stackDepth(), 2);
    EXPECT_EQ(currentWindow, &SaveWindow);
    EXPECT_STREQ(exeNameField, "");
    EXPECT_EQ(workingRecord, defaultRecord) << "no checksum stored for a cancelled patch";
}

}  // namespace
}  // namespace kqv::test
