#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/host/files.h"
#include "platform/host/windows_text.h"
#include "support/temp_dir.h"

namespace kqv::platform {
namespace {

using test::Bytes;

std::wstring wide(const std::string& utf8) {
    static wchar_t buffer[4096];
    EXPECT_TRUE(widenPath(utf8.c_str(), buffer, 4096)) << utf8;
    return buffer;
}

class WindowsFilesTest : public ::testing::Test {
protected:
    test::TempDir dir;
    Files& host = hostFiles();

    // Writes bytes as a save does: a new file that takes the name's place.
    bool save(const std::string& name, const std::string& text) {
        FileHandle h = noFile;
        if (!host.create(name.c_str(), h)) {
            return false;
        }
        const bool written = host.write(h, text.data(), static_cast<std::uint32_t>(text.size())) ==
                             static_cast<std::int32_t>(text.size());
        const bool committed = written && host.commit(h);
        host.close(h);
        return committed;
    }

    std::string load(const std::string& name) {
        FileHandle h = noFile;
        if (!host.openForRead(name.c_str(), h)) {
            return "(cannot open)";
        }
        char buffer[256];
        const std::int32_t n = host.read(h, buffer, sizeof buffer);
        host.close(h);
        return n < 0 ? "(cannot read)" : std::string(buffer, static_cast<std::size_t>(n));
    }

    // Only the named files: no new file left behind.
    void expectOnly(std::initializer_list<const char*> names) {
        std::vector<std::string> want(names.begin(), names.end());
        std::vector<std::string> got = dir.entries();
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
};

TEST_F(WindowsFilesTest, NamesAreUtf8AndReachTheSystemAsUtf16) {
    const std::string name = dir.file("\xC3\xA9t\xC3\xA9 \xCE\xA9 \xE6\x97\xA5.cfg");  // été Ω 日
    ASSERT_TRUE(save(name, "first"));
    ASSERT_TRUE(save(name, "second"));
    EXPECT_EQ(load(name), "second");
    // The system holds the name as the characters given, not as bytes.
    EXPECT_NE(::GetFileAttributesW(wide(name).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(::GetFileAttributesW((wide(dir.path()) + L"\\\u00E9t\u00E9 \u03A9 \u65E5.cfg").c_str()),
              ::GetFileAttributesW(wide(name).c_str()));
    FileHandle h = noFile;
    EXPECT_FALSE(host.openForRead("\xC3\x28.cfg", h)) << "invalid UTF-8";
}

TEST_F(WindowsFilesTest, TheNewFileKeepsTheOldOnesAttributes) {
    const std::string name = dir.file("KQV.CFG");
    ASSERT_TRUE(save(name, "old"));
    ASSERT_NE(::SetFileAttributesW(wide(name).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE), 0);
    if ((::GetFileAttributesW(wide(name).c_str()) & FILE_ATTRIBUTE_HIDDEN) == 0) {
        GTEST_SKIP() << "the file system under Wine keeps no hidden attribute";
    }
    ASSERT_TRUE(save(name, "new"));
    WIN32_FILE_ATTRIBUTE_DATA after{};
    ASSERT_NE(::GetFileAttributesExW(wide(name).c_str(), GetFileExInfoStandard, &after), 0);
    EXPECT_EQ(load(name), "new");
    EXPECT_NE(after.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(WindowsFilesTest, AReadOnlyFileIsReadButNeverWritten) {
    const std::string name = dir.file("KQV.CFG");
    ASSERT_TRUE(save(name, "kept"));
    ASSERT_NE(::SetFileAttributesW(wide(name).c_str(), FILE_ATTRIBUTE_READONLY), 0);
    FileHandle h = noFile;
    EXPECT_FALSE(host.openForUpdate(name.c_str(), h));
    EXPECT_FALSE(host.create(name.c_str(), h));
    EXPECT_EQ(load(name), "kept");
    ::SetFileAttributesW(wide(name).c_str(), FILE_ATTRIBUTE_NORMAL);
    expectOnly({"KQV.CFG"});
}

// The system does not move a file over one that is open, whatever the
// holder shares: the save fails, and the file and its directory stay as
// they were until the holder lets go.
TEST_F(WindowsFilesTest, ASaveOverAFileHeldOpenFailsAndKeepsIt) {
    const std::string name = dir.file("KQV.CFG");
    ASSERT_TRUE(save(name, "old"));
    for (const DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE},
                              DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
        SCOPED_TRACE(share);
        HANDLE held = ::CreateFileW(wide(name).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(save(name, "new"));
        ::CloseHandle(held);
        EXPECT_EQ(load(name), "old");
        expectOnly({"KQV.CFG"});
    }
    EXPECT_TRUE(save(name, "new"));
    EXPECT_EQ(load(name), "new");
}

TEST_F(WindowsFilesTest, AnUncommittedOrFailedSaveLeavesNothingBehind) {
    const std::string name = dir.file("KQV.CFG");
    ASSERT_TRUE(save(name, "old"));
    FileHandle h = noFile;
    ASSERT_TRUE(host.create(name.c_str(), h));
    EXPECT_EQ(dir.entries().size(), 2u) << "the new file beside the old";
    EXPECT_EQ(host.write(h, "new", 3), 3);
    EXPECT_TRUE(host.close(h));
    EXPECT_EQ(load(name), "old");
    expectOnly({"KQV.CFG"});
    // A save into a directory that does not exist is refused at once.
    EXPECT_FALSE(host.create(dir.file("missing\\KQV.CFG").c_str(), h));
}

TEST_F(WindowsFilesTest, TheExecutablesTimesAreKeptAcrossAPatch) {
    const std::string name = dir.file("KQV.EXE");
    ASSERT_TRUE(save(name, "MZ record"));
    FileHandle h = noFile;
    ASSERT_TRUE(host.openForUpdate(name.c_str(), h));
    FileStamp kept;
    kept.accessSeconds = 1000000000;   // 2001-09-09
    kept.modifySeconds = 1000000001;
    kept.modifyNanoseconds = 123456700;  // the system keeps steps of 100 ns
    ASSERT_TRUE(host.setStamp(h, kept));
    FileStamp before;
    ASSERT_TRUE(host.getStamp(h, before));
    ASSERT_TRUE(host.seek(h, 3));
    EXPECT_EQ(host.write(h, "patched", 7), 7);
    ASSERT_TRUE(host.setStamp(h, before));
    ASSERT_TRUE(host.commit(h));
    ASSERT_TRUE(host.close(h));

    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_NE(::GetFileAttributesExW(wide(name).c_str(), GetFileExInfoStandard, &data), 0);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    constexpr long long epoch = 116444736000000000LL;  // 1970 in steps of 100 ns from 1601
    EXPECT_EQ(ticks(data.ftLastWriteTime), epoch + 1000000001LL * 10000000 + 1234567);
    EXPECT_EQ(ticks(data.ftLastAccessTime), epoch + 1000000000LL * 10000000);
    EXPECT_EQ(load(name), "MZ patched");
}

TEST_F(WindowsFilesTest, TheUpdateLockKeepsOtherWritersOutButNotTheData) {
    const std::string name = dir.file("KQV.CFG");
    ASSERT_TRUE(save(name, "data"));
    ASSERT_TRUE(host.lock(name.c_str(), 0));
    // Another program's try at the same lock fails while it is held...
    HANDLE other = ::CreateFileW(wide(name).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OVERLAPPED at{};
    at.OffsetHigh = 0x7FFFFFFF;
    EXPECT_EQ(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at), 0);
    ::CloseHandle(other);
    // ...while the holder reads and saves the file itself.
    EXPECT_EQ(load(name), "data");
    EXPECT_TRUE(save(name, "saved"));
    EXPECT_EQ(load(name), "saved");
    host.unlock();
    // Now another program holds it: a lock waits, then gives up.
    other = ::CreateFileW(wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    ASSERT_NE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at), 0);
    EXPECT_FALSE(host.lock(name.c_str(), 100));
    ::CloseHandle(other);
    EXPECT_TRUE(host.lock(name.c_str(), 0));
    host.unlock();
    // A name without a file has nothing to lock.
    EXPECT_TRUE(host.lock(dir.file("none.cfg").c_str(), 0));
    host.unlock();
}

}  // namespace
}  // namespace kqv::platform
