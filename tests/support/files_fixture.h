#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/files/file_access.h"
#include "screen/files/file_messages.h"
#include "core/record/record.h"
#include "platform/host/files.h"
#include "screen/files/error_box.h"
#include "screen/ui/window.h"
#include "support/faulty_files.h"
#include "support/program_fixture.h"
#include "support/temp_dir.h"

namespace kqv::test {

// The whole program on real files in a directory of its own. Every file
// call goes through a FaultyFiles, which also checks that no handle is left
// open.
class FilesProgramTest : public ProgramTest {
protected:
    TempDir dir;
    FaultyFiles faults;

    void SetUp() override {
        ProgramTest::SetUp();
        platform::setFiles(faults);
    }
    void TearDown() override {
        EXPECT_EQ(faults.openHandles, 0) << "a file handle was left open";
        platform::setFiles(platform::hostFiles());
    }

    // Starts over from a fresh program for the next case of a table.
    void restart() {
        resetProgramState();
        faults = FaultyFiles{};
        platform::setFiles(faults);
        console.frames.clear();
        console.keys.clear();
    }

    // Main menu keys, from "Debugging   ".
    void openLoad() {
        for (int i = 0; i < 6; ++i) {
            console.script({key::down});
        }
        console.script({key::enter});
    }
    void openSave() {
        for (int i = 0; i < 7; ++i) {
            console.script({key::down});
        }
        console.script({key::enter});
    }
    // In the editor: replaces the whole text and accepts it.
    void enterName(const std::string& name) {
        console.script({key::end});
        for (int i = 0; i < 80; ++i) {
            console.script({key::backspace});
        }
        console.type(name);
        console.script({key::enter});
    }

    static ConfigRecord validRecord() {
        ConfigRecord r = defaultRecord;
        r.setByte(rec::colours, 0x1E);
        r.setWord(rec::checksum, recordChecksum(r));
        return r;
    }
    static Bytes bytesOf(const ConfigRecord& r) { return Bytes(r.bytes.begin(), r.bytes.end()); }

    // The message of the last error box the program waited in, read from
    // the frames recorded at each key wait; empty when none was shown.
    std::string shownMessage() const {
        const Frame* frame = lastErrorFrame();
        return frame == nullptr ? "" : frameText(*frame, 10, 26, 28);
    }
    using Frame = std::array<std::uint8_t, platform::videoBytes>;
    const Frame* lastErrorFrame() const {
        for (auto frame = console.frames.rbegin(); frame != console.frames.rend(); ++frame) {
            if (frameText(*frame, 9, 26, 28) == "         !! Error !!        ") {
                return &*frame;
            }
        }
        return nullptr;
    }
    static std::string frameText(const Frame& frame, int row, int col, int len) {
        std::string s;
        for (int c = col; c < col + len; ++c) {
            s.push_back(static_cast<char>(frame[(row * 80 + c) * 2]));
        }
        return s;
    }
    static bool isHighlighted(const WindowRec& w, int item) {
        return w.current == &w.items[item] && (w.items[item].flags & itemFlag::highlighted);
    }
};

}  // namespace kqv::test
