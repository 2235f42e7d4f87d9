#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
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

// A failure's reason as text, to compare whole.
std::string reason(const FileError& e) {
    switch (e.cause) {
        case FileError::Cause::system: return "errno " + std::to_string(e.code);
        case FileError::Cause::readOnly: return "read-only";
        case FileError::Cause::notRegular: return "not regular, kind " + std::to_string(static_cast<int>(e.node));
    }
    return "?";
}

bool exists(const std::string& name) { return ::GetFileAttributesW(wide(name).c_str()) != INVALID_FILE_ATTRIBUTES; }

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

    // Resolves name, which must succeed; the path it gives.
    std::string resolved(const std::string& name, FileInfo& info) {
        static char path[pathCapacity];
        if (!host.resolve(name.c_str(), path, sizeof path, info)) {
            ADD_FAILURE() << name << " not resolved: " << reason(host.lastError());
            return "";
        }
        return path;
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

// Names past the old limit of 260 characters, and those just under it
// whose new file beside them is past it, are saved and read.
TEST_F(WindowsFilesTest, LongNamesAreSavedAndRead) {
    std::string folder = dir.path();
    while (folder.size() < 150) {
        folder += "\\" + std::string(40, 'd');
        ASSERT_NE(::CreateDirectoryW(wide(folder).c_str(), nullptr), 0) << folder.size();
    }
    for (const std::size_t length : {std::size_t{250}, std::size_t{259}, std::size_t{400}}) {
        const std::string name = folder + "\\" + std::string(length - folder.size() - 5, 'f') + ".CFG";
        ASSERT_EQ(name.size(), length);
        SCOPED_TRACE(length);
        ASSERT_TRUE(save(name, "first"));
        ASSERT_TRUE(save(name, "second"));
        EXPECT_EQ(load(name), "second");
    }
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

// The system replaces no file that another holds open without letting it
// be deleted: the save fails, and the file and its directory stay as they
// were until the holder lets go. A holder that lets it be deleted has
// agreed to its going: the save goes ahead.
TEST_F(WindowsFilesTest, ASaveOverAFileHeldOpenFailsAndKeepsIt) {
    const std::string name = dir.file("KQV.CFG");
    ASSERT_TRUE(save(name, "old"));
    for (const DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        SCOPED_TRACE(share);
        HANDLE held = ::CreateFileW(wide(name).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(save(name, "new"));
        ::CloseHandle(held);
        EXPECT_EQ(load(name), "old");
        expectOnly({"KQV.CFG"});
    }
    HANDLE held = ::CreateFileW(wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(save(name, "new"));
    ::CloseHandle(held);
    EXPECT_EQ(load(name), "new");
    expectOnly({"KQV.CFG"});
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

// A name resolves once to the file's own full name, which is what a later
// save writes and compares; a file put in the name's place is another file.
TEST_F(WindowsFilesTest, ResolveGivesTheFilesFullNameAndWhatMayBeDoneWithIt) {
    const std::string name = dir.file("KQV.CFG");
    ASSERT_TRUE(save(name, "old"));
    FileInfo info;
    EXPECT_EQ(resolved(dir.file("sub/../KQV.CFG"), info), dir.path() + "\\KQV.CFG");
    EXPECT_EQ(info.kind, NodeKind::regular);
    EXPECT_EQ(info.size, 3u);
    EXPECT_EQ(reason(info.writeError), "errno 0");
    EXPECT_EQ(reason(info.directoryError), "errno 0");
    EXPECT_TRUE(info.maySetTimes);

    // The same facts through a handle of the file.
    FileHandle h = noFile;
    ASSERT_TRUE(host.openForRead(name.c_str(), h));
    FileInfo open;
    EXPECT_TRUE(host.describe(h, open));
    host.close(h);
    EXPECT_EQ(open.kind, NodeKind::regular);
    EXPECT_EQ(open.size, info.size);
    EXPECT_EQ(open.device, info.device);
    EXPECT_EQ(open.inode, info.inode);
    EXPECT_EQ(open.stamp.modifySeconds, info.stamp.modifySeconds);
    EXPECT_EQ(open.stamp.modifyNanoseconds, info.stamp.modifyNanoseconds);

    ASSERT_TRUE(save(name, "newer"));
    FileInfo after;
    EXPECT_EQ(resolved(name, after), dir.path() + "\\KQV.CFG");
    EXPECT_EQ(after.size, 5u);
    EXPECT_TRUE(after.inode != info.inode || after.device != info.device) << "the saved file is a new one";

    // What the caller may not write says why.
    ASSERT_NE(::SetFileAttributesW(wide(name).c_str(), FILE_ATTRIBUTE_READONLY), 0);
    resolved(name, info);
    EXPECT_EQ(reason(info.writeError), "read-only");
    ::SetFileAttributesW(wide(name).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(resolved(dir.file("sub/.."), info), dir.path());
    EXPECT_EQ(info.kind, NodeKind::directory);
    EXPECT_EQ(reason(info.writeError), reason(FileError::notRegular(NodeKind::directory)));
    resolved("NUL", info);
    EXPECT_EQ(info.kind, NodeKind::device);
    EXPECT_EQ(reason(info.writeError), reason(FileError::notRegular(NodeKind::device)));
}

// A new name in a directory that exists is the name the new file takes,
// and nothing is made by resolving it; a directory that does not exist is
// a refusal, never a new file.
TEST_F(WindowsFilesTest, ANewNameResolvesToTheFileASaveMakes) {
    FileInfo info;
    const std::string path = resolved(dir.file("./new.cfg"), info);
    EXPECT_EQ(path, dir.path() + "\\new.cfg");
    EXPECT_EQ(info.kind, NodeKind::missing);
    EXPECT_EQ(reason(info.writeError), "errno 0");
    expectOnly({});
    ASSERT_TRUE(save(path, "made"));
    EXPECT_EQ(load(dir.file("new.cfg")), "made");
    EXPECT_EQ(resolved(path, info), path);
    EXPECT_EQ(info.kind, NodeKind::regular);

    static char out[pathCapacity];
    const std::string refusals[] = {dir.file("missing\\KQV.CFG"), dir.file("missing/deeper/KQV.CFG"), ""};
    for (const std::string& refused : refusals) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(host.resolve(refused.c_str(), out, sizeof out, info));
        EXPECT_EQ(reason(host.lastError()), "errno " + std::to_string(ENOENT));
    }
    EXPECT_FALSE(host.resolve("\xC3\x28.cfg", out, sizeof out, info)) << "invalid UTF-8";
    EXPECT_EQ(reason(host.lastError()), "errno " + std::to_string(EILSEQ));
    char small[8];
    EXPECT_FALSE(host.resolve(path.c_str(), small, sizeof small, info));
    EXPECT_EQ(reason(host.lastError()), "errno " + std::to_string(ENAMETOOLONG));
    expectOnly({"new.cfg"});
}

// Each failing call keeps its own reason, in the C library's numbers; a
// later system error does not change it.
TEST_F(WindowsFilesTest, AFailureKeepsItsReason) {
    const std::string cfg = dir.file("KQV.CFG");
    ASSERT_TRUE(save(cfg, "data"));
    ASSERT_TRUE(::CreateDirectoryW(wide(dir.file("sub")).c_str(), nullptr));
    const auto errnoText = [](int n) { return "errno " + std::to_string(n); };
    struct Case {
        const char* what;
        std::function<bool(Files&, FileHandle&)> call;
        std::string why;
    };
    const std::string missing = dir.file("none.cfg");
    const std::string sub = dir.file("sub");
    const std::string inMissing = dir.file("missing\\KQV.CFG");
    const Case cases[] = {
        {"open a missing file", [&](Files& f, FileHandle& h) { return f.openForRead(missing.c_str(), h); },
         errnoText(ENOENT)},
        {"open in a missing directory", [&](Files& f, FileHandle& h) { return f.openForUpdate(inMissing.c_str(), h); },
         errnoText(ENOENT)},
        {"open a directory", [&](Files& f, FileHandle& h) { return f.openForRead(sub.c_str(), h); },
         reason(FileError::notRegular(NodeKind::directory))},
        {"open the null device", [](Files& f, FileHandle& h) { return f.openForRead("NUL", h); },
         reason(FileError::notRegular(NodeKind::device))},
        {"create over a directory", [&](Files& f, FileHandle& h) { return f.create(sub.c_str(), h); },
         reason(FileError::notRegular(NodeKind::directory))},
        {"create in a missing directory", [&](Files& f, FileHandle& h) { return f.create(inMissing.c_str(), h); },
         errnoText(ENOENT)},
        {"open a file held without sharing", [&](Files& f, FileHandle& h) {
             HANDLE held = ::CreateFileW(wide(cfg).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             const bool opened = f.openForUpdate(cfg.c_str(), h);
             ::CloseHandle(held);
             return opened;
         },
         errnoText(EACCES)},
        {"read through no handle", [](Files& f, FileHandle&) { char b[4]; return f.read(5, b, 4) >= 0; },
         errnoText(EBADF)},
        {"commit an unknown handle", [](Files& f, FileHandle&) { return f.commit(-3); }, errnoText(EBADF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileHandle h = noFile;
        EXPECT_FALSE(c.call(host, h));
        ::SetLastError(ERROR_WRITE_PROTECT);
        EXPECT_EQ(reason(host.lastError()), c.why);
        FileInfo info;
        resolved(cfg, info);
        EXPECT_EQ(reason(host.lastError()), c.why) << "a call that succeeds leaves it";
    }
    FileHandle h = noFile;
    ASSERT_NE(::SetFileAttributesW(wide(cfg).c_str(), FILE_ATTRIBUTE_READONLY), 0);
    EXPECT_FALSE(host.openForUpdate(cfg.c_str(), h));
    EXPECT_EQ(reason(host.lastError()), "read-only");
    EXPECT_FALSE(host.create(cfg.c_str(), h));
    EXPECT_EQ(reason(host.lastError()), "read-only");
    ::SetFileAttributesW(wide(cfg).c_str(), FILE_ATTRIBUTE_NORMAL);
    expectOnly({"KQV.CFG", "sub"});
}

// A temporary file is read by name while it is open, is flushed but never
// moved by a commit, and goes with its handle.
TEST_F(WindowsFilesTest, ATemporaryFileLastsAsLongAsItsHandle) {
    static char tempDir[pathCapacity];
    wchar_t wideTemp[MAX_PATH + 1];
    ASSERT_NE(::GetTempPathW(MAX_PATH + 1, wideTemp), 0u);
    ASSERT_TRUE(narrowText(wideTemp, tempDir, sizeof tempDir));

    static char path[pathCapacity];
    FileHandle h = noFile;
    ASSERT_TRUE(host.createTemporary(path, sizeof path, h));
    const std::string name = path;
    EXPECT_EQ(name.rfind(tempDir, 0), 0u) << name << " is not in " << tempDir;
    EXPECT_EQ(load(name), "") << "a new file is empty";
    EXPECT_EQ(host.write(h, "input", 5), 5);
    EXPECT_TRUE(host.commit(h));
    EXPECT_EQ(load(name), "input");
    EXPECT_TRUE(host.close(h));
    EXPECT_FALSE(exists(name));
}

// Run by the test below in a process of its own: leaves a temporary file
// and a half-written save open, names the temporary file in the file
// KQV_PENDING_NAMES gives, and ends without closing either, after removing
// the pending files when KQV_PENDING_REMOVE is set.
TEST(WindowsPendingFiles, DISABLED_EndsWithFilesOpen) {
    static wchar_t value[4096];
    static char names[pathCapacity];
    static char target[pathCapacity];
    static char temp[pathCapacity];
    const auto variable = [](const wchar_t* name, char* out) {
        return ::GetEnvironmentVariableW(name, value, 4096) > 0 && narrowText(value, out, pathCapacity);
    };
    if (!variable(L"KQV_PENDING_NAMES", names) || !variable(L"KQV_PENDING_TARGET", target)) {
        GTEST_SKIP() << "run by AProgramThatEndsLeavesNoPendingFile";
    }
    Files& host = hostFiles();
    FileHandle kept = noFile;
    FileHandle saved = noFile;
    if (!host.createTemporary(temp, sizeof temp, kept) || !host.create(target, saved) ||
        host.write(saved, "half", 4) != 4) {
        ::ExitProcess(2);
    }
    test::writeBytes(names, Bytes(temp, temp + std::strlen(temp)));
    if (::GetEnvironmentVariableW(L"KQV_PENDING_REMOVE", value, 4096) > 0) {
        removePendingFiles();
    }
    ::ExitProcess(0);
}

// What a program that ends (Ctrl+Break, a closed window) leaves behind:
// without removePendingFiles, its open new files stay; with it, none do.
TEST_F(WindowsFilesTest, AProgramThatEndsLeavesNoPendingFile) {
    wchar_t self[MAX_PATH + 1];
    const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    ASSERT_TRUE(n > 0 && n <= MAX_PATH);
    const std::string cfg = dir.file("KQV.CFG");
    const std::string names = dir.file("names.txt");
    ASSERT_TRUE(save(cfg, "old"));
    ::SetEnvironmentVariableW(L"KQV_PENDING_NAMES", wide(names).c_str());
    ::SetEnvironmentVariableW(L"KQV_PENDING_TARGET", wide(cfg).c_str());
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "pending files removed" : "left as they were");
        ::SetEnvironmentVariableW(L"KQV_PENDING_REMOVE", removed ? L"1" : nullptr);
        std::wstring command = L"\"" + std::wstring(self) +
                               L"\" --gtest_also_run_disabled_tests"
                               L" --gtest_filter=WindowsPendingFiles.DISABLED_EndsWithFilesOpen";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        ASSERT_NE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                   nullptr, &startup, &child),
                  0);
        ::CloseHandle(child.hThread);
        const DWORD waited = ::WaitForSingleObject(child.hProcess, 60000);
        DWORD code = 1;
        ::GetExitCodeProcess(child.hProcess, &code);
        ::CloseHandle(child.hProcess);
        ASSERT_EQ(waited, WAIT_OBJECT_0);
        ASSERT_EQ(code, 0u);

        const Bytes named = test::readBytes(names);
        const std::string temp(named.begin(), named.end());
        ASSERT_FALSE(temp.empty());
        EXPECT_EQ(exists(temp), !removed) << temp;
        EXPECT_EQ(load(cfg), "old");
        EXPECT_EQ(dir.entries().size(), removed ? 2u : 3u) << "KQV.CFG, names.txt and the half-written file";
        // What was left is cleared for the next run.
        ::DeleteFileW(wide(temp).c_str());
        for (const std::string& entry : dir.entries()) {
            if (entry != "KQV.CFG") {
                ::DeleteFileW(wide(dir.file(entry)).c_str());
            }
        }
    }
    ::SetEnvironmentVariableW(L"KQV_PENDING_NAMES", nullptr);
    ::SetEnvironmentVariableW(L"KQV_PENDING_TARGET", nullptr);
    ::SetEnvironmentVariableW(L"KQV_PENDING_REMOVE", nullptr);
}

// A link to a file that does not exist yet resolves to the name the new
// file takes; a link to an existing file to that file. Create refuses a
// link: a name is used as resolve gave it.
TEST_F(WindowsFilesTest, ALinkResolvesToItsTarget) {
    const std::string link = dir.file("KQV.CFG");
    const bool made =
        ::CreateSymbolicLinkW(wide(link).c_str(), L"real.cfg", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
    const DWORD attributes = ::GetFileAttributesW(wide(link).c_str());
    if (!made || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        GTEST_SKIP() << "no symbolic links here";
    }
    FileInfo info;
    EXPECT_EQ(resolved(link, info), dir.path() + "\\real.cfg");
    EXPECT_EQ(info.kind, NodeKind::missing);
    ASSERT_TRUE(save(dir.file("real.cfg"), "target"));
    EXPECT_EQ(resolved(link, info), dir.path() + "\\real.cfg");
    EXPECT_EQ(info.kind, NodeKind::regular);
    FileHandle h = noFile;
    EXPECT_FALSE(host.create(link.c_str(), h));
    EXPECT_EQ(reason(host.lastError()), "errno " + std::to_string(ELOOP));
}

}  // namespace
}  // namespace kqv::platform
