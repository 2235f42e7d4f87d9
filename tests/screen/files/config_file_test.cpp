/*
 * Drives the configuration screens end to end through the files fixture. Each test opens the Load
 * or Save window, scripts keys and a file name, and runs the menu loop. It then checks the bytes
 * on disk, the working record, the window stack and any message shown. A save must write the
 * fixed-size record with its checksum, keep the old file whole on any failure, and keep
 * permissions and links. It must also refuse targets other than a new name, an empty file or a
 * configuration file. Modify KQV.EXE writes only into an executable's record block, and Load takes
 * a valid record or changes nothing.
 */
#include "screen/files/config_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "screen/files/kept_record.h"
#include "screen/shell/startup.h"
#include "support/cli_run.h"
#include "support/exe_builder.h"
#include "support/files_fixture.h"

namespace kqv::test {
namespace {

class ConfigFileTest : public FilesProgramTest {
protected:
    // This is the default record as Save writes it. Save stores the checksum first, and for the
    // defaults that word is FC70h.
    ConfigRecord savedDefaults() const {
        ConfigRecord r = defaultRecord;
        r.setWord(rec::checksum, 0xFC70);
        return r;
    }
};

TEST_F(ConfigFileTest, SavingDefaultsWritesExactRecordAndLoadsBack) {
    const std::string name = dir.file("KQV.CFG");
    openSave();
    console.script({key::enter});
    enterName(name);
    // With umask 027 a new file gets 0666 & ~027 = 0640; the old mask is put back so later tests
    // are unaffected.
    const mode_t oldMask = umask(027);
    run();
    umask(oldMask);

    const Bytes saved = readBytes(name);
    ASSERT_EQ(saved.size(), recordSize);
    // The checksum word sits at offsets 6 and 7, low byte first, so FC70h is stored as 70h then
    // FCh.
    EXPECT_EQ(saved[6], 0x70);
    EXPECT_EQ(saved[7], 0xFC);
    EXPECT_EQ(saved, bytesOf(savedDefaults()));
    EXPECT_EQ(workingRecord.word(rec::checksum), 0xFC70);
    EXPECT_EQ(stackDepth(), 1) << "success closes the name window and the Save window";
    EXPECT_EQ(currentWindow, &MainWindow);
    EXPECT_EQ(shownMessage(), "");
    EXPECT_EQ(modeOf(name), 0640u) << "a new file gets 0666 less the umask";
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"KQV.CFG"});

    // restart resets the program state, and Load then reads the file just written from the same
    // directory.
    restart();
    openLoad();
    enterName(name);
    run();
    EXPECT_EQ(workingRecord, savedDefaults());
    EXPECT_EQ(currentWindow, &MainWindow);
}

TEST_F(ConfigFileTest, LoadingValidFileAdoptsAllBytes) {
    const ConfigRecord file = validRecord();
    // The loop checks an exact file and one with 100 extra bytes of EEh after the record, which
    // must be ignored.
    for (const std::size_t extra : {0, 100}) {
        SCOPED_TRACE(extra);
        restart();
        // Only the first 158 bytes count.
        Bytes bytes(recordSize + extra, 0xEE);
        std::copy(file.bytes.begin(), file.bytes.end(), bytes.begin());
        writeBytes(dir.file("a.cfg"), bytes);
        openLoad();
        enterName(dir.file("a.cfg"));
        run();
        EXPECT_EQ(workingRecord, file);
        EXPECT_EQ(Palette[0], 0x1E) << "the loaded colours are shown";
        EXPECT_EQ(stackDepth(), 1);
        EXPECT_EQ(currentWindow, &MainWindow);
    }
}

struct LoadFailure {
    const char* name;
    std::function<void(const std::string&)> prepare;
    const char* message;
};

// Recomputes the checksum after the other edits, so a case breaks only the field it names.
ConfigRecord withChecksum(ConfigRecord r) {
    r.setWord(rec::checksum, recordChecksum(r));
    return r;
}

void writeRecord(const std::string& path, const ConfigRecord& r) {
    writeBytes(path, Bytes(r.bytes.begin(), r.bytes.end()));
}

// In the first three cases the file is read but rejected as invalid; the short and empty files
// fail on the read; the rest fail at the open.
const LoadFailure loadFailures[] = {
    {"signature in other case",
     [](const std::string& p) {
         ConfigRecord r = withChecksum(defaultRecord);
         r.setByte(0, 'k');
         writeRecord(p, r);
     },
     invalidCfgMessage},
    {"wrong checksum",
     [](const std::string& p) {
         ConfigRecord r = withChecksum(defaultRecord);
         r.setByte(rec::checksum, static_cast<std::uint8_t>(r.byte(rec::checksum) ^ 1));
         writeRecord(p, r);
     },
     invalidCfgMessage},
    {"version 0x0101",
     [](const std::string& p) {
         ConfigRecord r = defaultRecord;
         r.setWord(rec::version, 0x0101);
         writeRecord(p, withChecksum(r));
     },
     invalidCfgMessage},
    {"one byte short",
     [](const std::string& p) {
         const ConfigRecord r = withChecksum(defaultRecord);
         writeBytes(p, Bytes(r.bytes.begin(), r.bytes.end() - 1));
     },
     readMessage},
    {"empty file", [](const std::string& p) { writeBytes(p, {}); }, readMessage},
    {"missing file", [](const std::string&) {}, openMessage},
    {"read-only file",
     [](const std::string& p) {
         writeRecord(p, withChecksum(defaultRecord));
         // A valid record behind mode 0444 still fails at the open, not at the read.
         chmod(p.c_str(), 0444);
     },
     openMessage},
    {"directory", [](const std::string& p) { mkdir(p.c_str(), 0755); }, openMessage},
};

TEST_F(ConfigFileTest, LoadFailuresShowTheirMessageAndChangeNothing) {
    int n = 0;
    for (const LoadFailure& f : loadFailures) {
        SCOPED_TRACE(f.name);
        restart();
        const std::string path = dir.file("bad" + std::to_string(n++));
        f.prepare(path);
        openLoad();
        enterName(path);
        // Ok dismisses the error box so the loop returns to the main menu.
        console.script({key::enter});  // Ok
        run();
        EXPECT_EQ(shownMessage(), f.message);
        EXPECT_EQ(currentWindow, &MainWindow);
        // Nothing was adopted: the record and the palette stay at their defaults, and no handle is
        // left open.
        EXPECT_EQ(workingRecord, defaultRecord);
        EXPECT_EQ(Palette[0], 0x07);
        EXPECT_EQ(faults.openHandles, 0);
    }
}

TEST_F(ConfigFileTest, EmptyNameFailsAtTheOpenAndTheCreate) {
    openLoad();
    // An empty name passes the edit and fails only at the file call: the open for Load and the
    // create for Save.
    enterName("");
    console.script({key::enter});
    run();
    EXPECT_EQ(shownMessage(), openMessage);

    restart();
    openSave();
    // Enter on the Save window's first entry opens its name window; openLoad needs no such step
    // because it lands on the name edit directly.
    console.script({key::enter});
    enterName("");
    console.script({key::enter});
    run();
    EXPECT_EQ(shownMessage(), createMessage);
}

TEST_F(ConfigFileTest, ErrorBoxClosesOnOkOrEscOnlyAndLoadWindowFollows) {
    for (const KeyCode closing : {key::enter, key::esc}) {
        restart();
        openLoad();
        enterName(dir.file("missing"));
        // Up, Down and other keys keep the box open.
        console.script({key::up, key::down, 'x', key::tab, closing});
        run();
        ASSERT_GE(console.frames.size(), 5u);
        // The frames before the final one were drawn while the box waited for the ignored keys,
        // and each must still show the message.
        for (std::size_t back = 2; back <= 5; ++back) {
            const auto& frame = console.frames[console.frames.size() - back];
            EXPECT_EQ(frameText(frame, 10, 26, 28), openMessage);
            // (13 * 80 + 37) * 2 + 1 is the attribute byte of row 13, column 37.
            EXPECT_EQ(frame[(13 * 80 + 37) * 2 + 1], 0x40) << "Ok stays highlighted";
        }
        // The Load window was popped by its loop; the main menu is current.
        EXPECT_EQ(stackDepth(), 1);
        EXPECT_EQ(currentWindow, &MainWindow);
    }
}

TEST_F(ConfigFileTest, NameFieldsRememberTheirOwnLastAcceptedName) {
    const std::string typed = dir.file("nowhere.cfg");
    openLoad();
    enterName(typed);
    console.script({key::enter});  // Ok
    // Load again (still the current entry), cancel, then open the save-name
    // window from the next entry.
    const std::size_t firstWaitOfSecondLoad = console.keys.size() + 1;
    // Enter reopens Load, z and Esc make and cancel an edit, Down and Enter open Save, and the
    // last Enter opens its name window.
    console.script({key::enter, 'z', key::esc, key::down, key::enter, key::enter});
    run();

    ASSERT_GT(console.frames.size(), firstWaitOfSecondLoad);
    const auto& secondLoad = console.frames[firstWaitOfSecondLoad];
    // The name field starts at row 11, column 15; the column after the name must be blank.
    EXPECT_EQ(frameText(secondLoad, 11, 15, static_cast<int>(typed.size()) + 1), typed + " ")
        << "the second load starts on the name typed for the failed one";
    EXPECT_EQ(std::string(loadNameField), typed) << "a cancelled edit keeps the name";
    EXPECT_EQ(currentWindow, &SaveNameWindow);
    EXPECT_EQ(rowText(13, 15, 8), "KQV.CFG ") << "the save name is its own";
}

TEST_F(ConfigFileTest, CancelledEditsPopOnlyTheirOwnWindow) {
    openLoad();
    // Esc in the load-name edit drops the typed x and returns straight to the main menu.
    console.script({'x', key::esc});
    run();
    EXPECT_EQ(currentWindow, &MainWindow);
    EXPECT_STREQ(loadNameField, "KQV.CFG");

    restart();
    openSave();
    // Esc in the save-name edit pops only that window, leaving the main menu and Save on the stack
    // with Save's first entry still highlighted.
    console.script({key::enter, key::esc});
    run();
    EXPECT_EQ(stackDepth(), 2);
    EXPECT_EQ(currentWindow, &SaveWindow);
    EXPECT_TRUE(isHighlighted(SaveWindow, 0));
}

struct SaveFailure {
    const char* name;
    std::function<void(FaultyFiles&, const std::string&)> prepare;
    const char* message;
};

// The cases split by where the save fails: the target or the temporary file cannot be created, or
// the write, flush or rename goes wrong after creation.
const SaveFailure saveFailures[] = {
    {"read-only target", [](FaultyFiles&, const std::string& p) { chmod(p.c_str(), 0444); }, createMessage},
    {"target is a directory",
     [](FaultyFiles&, const std::string& p) {
         unlink(p.c_str());
         mkdir(p.c_str(), 0755);
     },
     createMessage},
    {"temporary file not creatable", [](FaultyFiles& f, const std::string&) { f.failCreate = true; }, createMessage},
    {"short write", [](FaultyFiles& f, const std::string&) { f.writeBudget = 100; }, writeMessage},
    {"write error",
     [](FaultyFiles& f, const std::string&) {
         f.writeBudget = 0;
         f.failedWriteIsError = true;
     },
     writeMessage},
    {"flush or rename fails", [](FaultyFiles& f, const std::string&) { f.failCommit = true; }, writeMessage},
};

TEST_F(ConfigFileTest, FailedSaveKeepsTheOldFileAndLeavesNothingBehind) {
    int n = 0;
    for (const SaveFailure& f : saveFailures) {
        SCOPED_TRACE(f.name);
        restart();
        const std::string path = dir.file("old" + std::to_string(n++) + ".cfg");
        const Bytes old = bytesOf(validRecord());
        writeBytes(path, old);
        f.prepare(faults, path);
        // The listing is taken after the preparation, so the comparison catches only files the
        // save itself leaves behind.
        const auto before = dir.entries();

        openSave();
        console.script({key::enter});
        enterName(path);
        console.script({key::enter});  // Ok
        run();
        EXPECT_EQ(shownMessage(), f.message);
        EXPECT_EQ(workingRecord.word(rec::checksum), 0xFC70) << "the checksum is stored before the create";
        EXPECT_EQ(currentWindow, &SaveWindow) << "a second attempt can start from here";
        EXPECT_TRUE(isHighlighted(SaveWindow, 0));
        EXPECT_EQ(faults.openHandles, 0);
        auto after = dir.entries();
        std::sort(after.begin(), after.end());
        auto expected = before;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(after, expected) << "no stray file";
        struct stat st {};
        // Only a target that is still a regular file is compared; the directory case has nothing
        // to read.
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            EXPECT_EQ(readBytes(path), old);
        }
    }
}

TEST_F(ConfigFileTest, SaveOverExistingFileKeepsItsPermissionsAndFollowsLinks) {
    const std::string real = dir.file("real.cfg");
    writeBytes(real, bytesOf(validRecord()));
    // 0604 differs from what a fresh file would get, so it is still 0604 afterwards only if the
    // save kept the old file's mode.
    chmod(real.c_str(), 0604);
    // The link is relative, so it resolves inside the test directory to real.cfg.
    ASSERT_EQ(symlink("real.cfg", dir.file("link.cfg").c_str()), 0);

    openSave();
    console.script({key::enter});
    enterName(dir.file("link.cfg"));
    run();
    EXPECT_EQ(currentWindow, &MainWindow);
    // The data lands in the file the link names.
    EXPECT_EQ(readBytes(real), bytesOf(savedDefaults()));
    EXPECT_EQ(modeOf(real), 0604u);
    struct stat st {};
    ASSERT_EQ(lstat(dir.file("link.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    // Only the link and its target remain, so no temporary file is left.
    EXPECT_EQ(dir.entries().size(), 2u);
}

}  // namespace
}  // namespace kqv::test

namespace kqv::test {
namespace {

// Save and Modify KQV.EXE against every kind of target: a configuration
// file replaces only a new name, an empty file or another configuration
// file, and a record goes only into an executable's record block; the rest
// stays as it was, with its message or none.
TEST_F(ConfigFileTest, SaveAndModifyWriteOnlyWhatTheyMay) {
    // The Modify check below reads the record block from offset 2000 of this executable.
    const Bytes exe = sealedExe(2000, 500);
    auto link = [](const std::string& to, const std::string& path) { ASSERT_EQ(symlink(to.c_str(), path.c_str()), 0); };
    struct Target {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* save;   // the message, "" for none; nullptr when written
        const char* patch;  // the same for Modify KQV.EXE
    };
    // save and patch hold the expected message for each operation. Ok is scripted only when a
    // message is non-empty, and any message means the target's state must be unchanged.
    const Target targets[] = {
        {"new name", [](const std::string&) {}, nullptr, openMessage},
        {"empty file", [](const std::string& p) { writeBytes(p, {}); }, nullptr, noRecordMessage},
        {"configuration file", [&](const std::string& p) { writeBytes(p, bytesOf(validRecord())); }, nullptr,
         configFileMessage},
        {"executable", [&](const std::string& p) { writeBytes(p, exe); }, executableMessage, nullptr},
        {"text file", [](const std::string& p) { writeBytes(p, {'h', 'i', '\n'}); }, notConfigMessage, noRecordMessage},
        {"directory", [](const std::string& p) { mkdir(p.c_str(), 0755); }, createMessage, openMessage},
        {"FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, createMessage, openMessage},
        {"dangling link", [&](const std::string& p) { link("made.cfg", p); }, nullptr, openMessage},
        {"chain of links past the system's limit",
         [&](const std::string& p) {
             // t links to t44, each ti links to t(i-1), and t0 is an executable, so opening t
             // crosses 45 links.
             writeBytes(p + "0", exe);
             for (int i = 1; i < 45; ++i) {
                 link("t" + std::to_string(i - 1), p + std::to_string(i));
             }
             link("t44", p);
         },
         createMessage, openMessage},
        {"a name the system may not follow",
         [&](const std::string& p) {
             writeBytes(p, exe);
             // Resolving the name fails with EACCES, as if permission were denied.
             faults.failResolve = true;
             faults.error = EACCES;
         },
         createMessage, openMessage},
    };
    for (const Target& t : targets) {
        for (const bool patch : {false, true}) {
            SCOPED_TRACE(std::string(t.name) + (patch ? ", Modify KQV.EXE" : ", Save"));
            restart();
            dir.clear();
            const std::string path = dir.file("t");
            t.make(path);
            // stateOf records the target before the attempt, so a refusal can be checked as
            // leaving it untouched.
            const std::string before = stateOf(path);
            // A colour byte of 4Eh makes the written record differ from the default and from
            // validRecord's colours.
            workingRecord.setByte(rec::colours, 0x4E);
            openSave();
            // Enter on the first Save entry saves a file; Down and then Enter choose Modify
            // KQV.EXE.
            console.script({patch ? key::down : key::enter});
            if (patch) {
                console.script({key::enter});
            }
            enterName(path);
            const char* message = patch ? t.patch : t.save;
            if (message != nullptr && *message != 0) {
                console.script({key::enter});  // Ok
            }
            run();
            EXPECT_EQ(faults.openHandles, 0);
            if (message != nullptr) {
                EXPECT_EQ(shownMessage(), message);
                EXPECT_EQ(currentWindow, &SaveWindow);
                EXPECT_EQ(stateOf(path), before);
                continue;
            }
            EXPECT_EQ(shownMessage(), "");
            EXPECT_EQ(currentWindow, &MainWindow);
            const Bytes now = readBytes(path);
            // Save writes the record at the file's start; Modify writes it at offset 2000 inside
            // the executable.
            const std::size_t at = patch ? 2000 : 0;
            ASSERT_GE(now.size(), at + recordSize);
            EXPECT_TRUE(std::equal(workingRecord.bytes.begin(), workingRecord.bytes.end(), now.begin() + at));
        }
    }
}

// Once the new file has taken the old one's place, a close that reports
// failure loses nothing: the save is done.
TEST_F(ConfigFileTest, AFailedCloseAfterTheNewFileIsInPlaceCountsAsSaved) {
    const std::string name = dir.file("KQV.CFG");
    writeBytes(name, bytesOf(validRecord()));
    // The close reports failure after the replacement is already in place.
    faults.failClose = true;
    openSave();
    console.script({key::enter});
    enterName(name);
    run();
    EXPECT_EQ(shownMessage(), "");
    EXPECT_EQ(currentWindow, &MainWindow);
    EXPECT_EQ(readBytes(name), bytesOf(savedDefaults()));
    // The working record counts as saved, so nothing is left marked as changed.
    EXPECT_FALSE(recordChanged());
}

// A configuration file changed on disk since the program loaded or saved
// it is replaced only when the user says so.
TEST_F(ConfigFileTest, SaveAsksBeforeReplacingAFileChangedOnDisk) {
    const std::string name = dir.file("FS.CFG");
    writeBytes(name, bytesOf(validRecord()));
    openLoad();
    enterName(name);
    run();  // back in the main menu
    ASSERT_EQ(workingRecord.byte(rec::colours), 0x1E);
    workingRecord.setByte(rec::colours + 2, 0x4F);  // an edit of the user's
    // The main menu's highlight is on Load at first, on Save after.
    bool onLoad = true;
    // Each save clears the frames so that asked sees only that save's screens; the first call also
    // moves the highlight from Load to Save.
    auto save = [&](std::initializer_list<std::uint16_t> answer) {
        console.frames.clear();
        if (onLoad) {
            console.script({key::down});
            onLoad = false;
        }
        console.script({key::enter, key::enter});
        enterName(name);
        console.script(answer);
        // Runs the menu on the keys scripted so far and keeps the program state for the next call.
        runPart([] { runMenu(); });
    };
    auto asked = [&] {
        for (const Frame& f : console.frames) {
            // The changed-on-disk question appears on row 13, starting at column 23.
            if (frameText(f, 13, 23, 31) == "  The file has changed on disk.") {
                return true;
            }
        }
        return false;
    };

    // Saved as loaded: no question.
    save({});
    EXPECT_FALSE(asked());
    EXPECT_EQ(currentWindow, &MainWindow);
    const Bytes ours = readBytes(name);

    // A script changes it from the command line.
    ASSERT_EQ(runCli({"set", name, "colour.border=1E"}).status, 0);
    const Bytes theirs = readBytes(name);
    ASSERT_NE(theirs, ours);

    // Esc or No: the file stays theirs, and the Save window is back.
    for (const std::uint16_t answer : {key::esc, key::down}) {
        // Esc dismisses the question; Down and then Enter pick No.
        save(answer == key::esc ? std::initializer_list<std::uint16_t>{key::esc}
                                : std::initializer_list<std::uint16_t>{key::down, key::enter});
        EXPECT_TRUE(asked());
        EXPECT_EQ(currentWindow, &SaveWindow);
        EXPECT_EQ(readBytes(name), theirs);
        // Esc leaves the Save window, so the next round starts again from the main menu with Save
        // highlighted.
        console.script({key::esc});
        runPart([] { runMenu(); });
        ASSERT_EQ(currentWindow, &MainWindow);
    }
    // Yes replaces it; then, saved by the program, it asks no more.
    save({key::enter});
    EXPECT_TRUE(asked());
    EXPECT_EQ(currentWindow, &MainWindow);
    // Yes writes the program's record back over the script's change.
    EXPECT_EQ(readBytes(name), ours);
    // The file now matches what the program last saved, so no question is asked.
    save({});
    EXPECT_FALSE(asked());
    EXPECT_EQ(currentWindow, &MainWindow);
}

}  // namespace
}  // namespace kqv::test
