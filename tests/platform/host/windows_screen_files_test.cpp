/*
 * Tests the console file layer, screenFiles, whose names arrive as field bytes of code page 437
 * rather than as UTF-8. screenNameOf and systemNameOf convert between a system UTF-8 name and
 * field bytes, refusing what a field cannot hold. The fixture's save and load go through
 * screenFiles, so each name passes that conversion on its way to the system. Files are also made
 * through hostFiles with UTF-8 names and checked with the system's wide calls, so both sides of
 * the conversion are seen.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/host/files.h"
#include "winconsole/screen_files.h"
#include "platform/host/windows_text.h"
#include "support/temp_dir.h"

namespace kqv::winconsole {
namespace {

using namespace platform;

// Converts through one static buffer that every call overwrites; the returned wstring copies it
// out, so each result stays valid after the next call. A failed conversion is recorded as a
// non-fatal expectation and still returns the buffer.
std::wstring wide(const std::string& utf8) {
    static wchar_t buffer[4096];
    EXPECT_TRUE(widenPath(utf8.c_str(), buffer, 4096)) << utf8;
    return buffer;
}

// "Käse½.CFG" as a field holds it, and as the system names it.
const std::string typed = "K\x84se\xAB.CFG";
// The field form takes one byte for each character; the UTF-8 form here takes 11 bytes for the
// same nine.
const std::string named = "K\xC3\xA4se\xC2\xBD.CFG";

// Each shown case must also convert back to exactly the system bytes it came from, so the two
// directions are checked as a pair.
TEST(WindowsScreenNamesTest, FieldBytesAndSystemNamesConvertBothWays) {
    struct Case {
        const char* what;
        std::string system;
        bool shown;
        std::string field;
    };
    const Case cases[] = {
        {"letters beyond ASCII", named, true, typed},
        {"a path", "C:\\S\xC3\xBC" "d\\KQV.EXE", true, "C:\\S\x81" "d\\KQV.EXE"},
        {"ASCII as it is", "KQV.CFG", true, "KQV.CFG"},
        {"a character the code page lacks", "\xE6\x97\xA5.CFG", false, ""},
        {"a glyph that would be a control byte", "\xE2\x98\xBA.CFG", false, ""},  // the smiley, 01h
        {"not UTF-8", "\xC3\x28", false, ""},
    };
    for (const Case& c : cases) {
        char field[64] = {};
        EXPECT_EQ(screenNameOf(c.system.c_str(), field, sizeof field), c.shown) << c.what;
        // A refused name leaves the field unchecked; only the false result is expected.
        if (c.shown) {
            EXPECT_EQ(std::string(field), c.field) << c.what;
            char back[64] = {};
            ASSERT_TRUE(systemNameOf(field, back, sizeof back)) << c.what;
            EXPECT_EQ(std::string(back), c.system) << c.what;
        }
    }
    // Five bytes cannot hold "KQV.CFG" with its terminator (8 bytes), nor the 11-byte UTF-8 form
    // of typed, so both directions must refuse rather than truncate.
    char small[5];
    EXPECT_FALSE(screenNameOf("KQV.CFG", small, sizeof small)) << "no room";
    EXPECT_FALSE(systemNameOf(typed.c_str(), small, sizeof small)) << "no room";
}

// The current directory belongs to the whole process; SetUp and TearDown restore it so later tests
// do not resolve relative names inside a folder made by one test.
class WindowsScreenFilesTest : public ::testing::Test {
protected:
    test::TempDir dir;
    Files& files = screenFiles();
    wchar_t kept[MAX_PATH] = {};

    void SetUp() override { ::GetCurrentDirectoryW(MAX_PATH, kept); }
    void TearDown() override { ::SetCurrentDirectoryW(kept); }

    // The handle is closed on every path. Because && short-circuits, commit is skipped after a
    // short write, and the result is true only if every byte was written and committed.
    bool save(const char* name, const std::string& text) {
        FileHandle h = noFile;
        if (!files.create(name, h)) {
            return false;
        }
        const bool ok = files.write(h, text.data(), static_cast<std::uint32_t>(text.size())) ==
                            static_cast<std::int32_t>(text.size()) &&
                        files.commit(h);
        files.close(h);
        return ok;
    }

    // One read of at most 64 bytes holds the short texts used here. The marker strings show
    // whether opening or reading failed.
    std::string load(const char* name) {
        FileHandle h = noFile;
        if (!files.openForRead(name, h)) {
            return "(cannot open)";
        }
        char buffer[64];
        const std::int32_t n = files.read(h, buffer, sizeof buffer);
        files.close(h);
        return n < 0 ? "(cannot read)" : std::string(buffer, static_cast<std::size_t>(n));
    }
};

TEST_F(WindowsScreenFilesTest, ATypedNameIsTheNameTheSystemGets) {
    const std::string field = dir.path() + "\\" + typed;
    ASSERT_TRUE(save(field.c_str(), "saved"));
    EXPECT_NE(::GetFileAttributesW(wide(dir.file(named)).c_str()), INVALID_FILE_ATTRIBUTES)
        << "the file bears the name shown";
    EXPECT_EQ(load(field.c_str()), "saved");
}

// A folder whose name code page 437 cannot spell: a name typed relative to
// it still resolves, and the path given back opens the same file.
TEST_F(WindowsScreenFilesTest, APathGivenBackIsTakenBackAsTheSystemsOwn) {
    // The current directory is set to a folder whose name no field can spell. The relative name
    // then resolves, and the full path that resolve gives back must open the same file for reading
    // and for update.
    const std::wstring folder = wide(dir.path()) + L"\\\u65E5\u672C";
    ASSERT_NE(::CreateDirectoryW(folder.c_str(), nullptr), 0);
    ASSERT_NE(::SetCurrentDirectoryW(folder.c_str()), 0);
    ASSERT_TRUE(save(typed.c_str(), "inside"));
    char path[pathCapacity];
    FileInfo info;
    ASSERT_TRUE(files.resolve(typed.c_str(), path, sizeof path, info));
    EXPECT_EQ(info.kind, NodeKind::regular);
    EXPECT_EQ(load(path), "inside");
    FileHandle h = noFile;
    ASSERT_TRUE(files.openForUpdate(path, h));
    files.close(h);
    // The missing file's failure must carry the C library's ENOENT through the screen layer.
    EXPECT_FALSE(files.openForRead("missing.cfg", h));
    EXPECT_EQ(files.lastError().code, ENOENT) << "the system's reason comes through";
}

TEST_F(WindowsScreenFilesTest, AFileNameCodePage437LacksIsOfferedByItsShortName) {
    const std::string name = dir.file("\xE6\x97\xA5\xE6\x9C\xAC.CFG");  // 日本.CFG
    FileHandle h = noFile;
    // The file is made through hostFiles because its UTF-8 name has no field form to type.
    ASSERT_TRUE(hostFiles().create(name.c_str(), h));
    ASSERT_EQ(hostFiles().write(h, "short", 5), 5);
    ASSERT_TRUE(hostFiles().commit(h));
    hostFiles().close(h);
    char field[pathCapacity];
    ASSERT_FALSE(screenNameOf(name.c_str(), field, sizeof field));
    // screenNameOfFile asks the system for the existing file's other name. Where the volume keeps
    // none, the test cannot go on.
    if (!screenNameOfFile(name.c_str(), field, sizeof field)) {
        GTEST_SKIP() << "no short names on this volume";
    }
    EXPECT_EQ(load(field), "short") << field;
    // A missing file has no short name to offer, so the call fails.
    EXPECT_FALSE(screenNameOfFile(dir.file("\xE6\x97\xA5-missing.CFG").c_str(), field, sizeof field));
}

}  // namespace
}  // namespace kqv::winconsole
