// The record as last loaded or saved, which decides whether the size
// notice's Esc may end the program.
#include "screen/files/kept_record.h"

#include <string>
#include <vector>

#include "platform/host/console.h"
#include "screen/pages/all_settings.h"
#include "screen/shell/startup.h"
#include "support/exe_builder.h"
#include "support/files_fixture.h"

namespace kqv::test {
namespace {

ConfigRecord withChecksum(ConfigRecord r) {
    storeChecksum(r);
    return r;
}

enum class Step { none, load, save, modify, failedSave };

class KeptRecordTest : public FilesProgramTest {
protected:
    void script(Step step) {
        switch (step) {
            case Step::none: break;
            case Step::load:
                openLoad();
                enterName(dir.file("radix8.cfg"));
                break;
            case Step::save:
            case Step::failedSave:
                openSave();
                console.script({key::enter});
                enterName(dir.file(step == Step::save ? "saved.cfg" : "sub"));
                break;
            case Step::modify:
                openSave();
                console.script({key::down, key::enter});
                enterName(dir.file("KQV.EXE"));
                break;
        }
    }
};

TEST_F(KeptRecordTest, LoadSaveAndModifyKeepTheRecordAFailedSaveDoesNot) {
    ConfigRecord edited = defaultRecord;
    edited.setByte(rec::defaultRadix, 8);
    writeBytes(dir.file("radix8.cfg"), bytesOf(withChecksum(edited)));
    writeBytes(dir.file("KQV.EXE"), sealedExe(2000, 2000));
    ::mkdir(dir.file("sub").c_str(), 0755);

    struct Case {
        const char* name;
        bool startEdited;  // the record differs from what was loaded at start
        Step step;
        bool unsavedAfter;
    };
    const Case cases[] = {
        {"start", false, Step::none, false},       {"edited", true, Step::none, true},
        {"Load", true, Step::load, false},         {"Save", true, Step::save, false},
        {"Modify KQV.EXE", true, Step::modify, false}, {"failed Save", true, Step::failedSave, true},
    };
    // The cases run in order: the first, a whole start, sets the check the
    // size notice asks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        script(c.step);
        if (c.startEdited) {
            // Started on the defaults, then edited to `edited` before the step.
            runPart([&] {
                startProgram(defaultRecord);
                adoptRecord(edited);
                runMenu();
            });
        } else {
            run();
        }
        EXPECT_EQ(recordChanged(), c.unsavedAfter);
        EXPECT_EQ(platform::hasUnsavedChanges(), c.unsavedAfter) << "what the size notice asks";
    }
}

// Every field counts, from its first byte to its last, the last command-key
// slot included; only the checksum word, which a save alone stores, does not.
TEST_F(KeptRecordTest, AChangeToAnyByteOfAnyFieldButTheChecksumIsUnsaved) {
    struct Case {
        const char* field;
        std::size_t first;
        std::size_t size;
        bool changed;
    };
    const Case cases[] = {
        {"signature", rec::signature, rec::signatureSize, true},
        {"checksum", rec::checksum, 2, false},
        {"version", rec::version, 2, true},
        {"flags A", rec::flagsA, 2, true},
        {"flags B", rec::flagsB, 2, true},
        {"expression language", rec::exprLanguage, 1, true},
        {"default radix", rec::defaultRadix, 1, true},
        {"expression format", rec::exprFormat, 1, true},
        {"colours", rec::colours, rec::colourCount, true},
        {"break key shift", rec::breakKeyShift, 1, true},
        {"break key code", rec::breakKeyCode, rec::breakKeyCodeSize, true},
        {"PIC IRQ base", rec::picIrqBase, 1, true},
        {"screen height", rec::screenHeight, 2, true},
        {"install directory", rec::installDir, rec::installDirSize, true},
        {"command keys", rec::customKeys, rec::customKeyCount * 2, true},
    };
    std::size_t covered = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.first, covered) << c.field << ": the fields follow each other";
        covered = c.first + c.size;
        for (const std::size_t offset : {c.first, c.first + c.size - 1}) {
            SCOPED_TRACE(std::string(c.field) + ", byte " + std::to_string(offset));
            keptRecord = withChecksum(defaultRecord);
            workingRecord = keptRecord;
            ASSERT_FALSE(recordChanged());
            workingRecord.setByte(offset, static_cast<std::uint8_t>(workingRecord.byte(offset) ^ 0x01));
            EXPECT_EQ(recordChanged(), c.changed);
        }
    }
    EXPECT_EQ(covered, recordSize) << "the table ends with the record";
}

}  // namespace
}  // namespace kqv::test
