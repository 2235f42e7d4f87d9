/*
 * Exercises the POSIX Files implementation on a real temporary directory. It covers which nodes
 * openForUpdate takes, and that create writes a separate file that replaces the target only when
 * commit succeeds. It also checks that a failed replacement is removed while its handle is still
 * open, what create refuses, and who may replace whose file. The rest covers how resolve follows
 * links or reports the system's error, and how read, seek and the stamps behave. The fixture
 * counts open descriptors before and after each test to catch leaks, and replace runs the full
 * create, write, commit and close sequence.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/host/files.h"
#include "platform/host/posix_calls.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace kqv::test {
namespace {

using platform::FileHandle;

platform::Files& host() { return platform::posixFiles(); }

// Counts this process's open descriptors by listing the system's per-process descriptor directory.
// Any descriptor the listing itself holds appears in both counts alike.
int openDescriptors() {
#ifdef __APPLE__
    constexpr const char* descriptors = "/dev/fd";
#else
    constexpr const char* descriptors = "/proc/self/fd";
#endif
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(descriptors)) {
        ++n;
    }
    return n;
}

// lstat examines the link itself rather than what it points to.
bool isLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class PosixFilesTest : public ::testing::Test {
protected:
    TempDir dir;
    int descriptorsBefore = 0;
    void SetUp() override { descriptorsBefore = openDescriptors(); }
    void TearDown() override { EXPECT_EQ(openDescriptors(), descriptorsBefore) << "descriptor leaked"; }

    // Replaces path with bytes through create, write, commit and close.
    bool replace(const std::string& path, const Bytes& bytes) {
        FileHandle h = platform::noFile;
        if (!host().create(path.c_str(), h)) {
            return false;
        }
        // A short write counts as failure, and && then skips the commit.
        const bool ok = host().write(h, bytes.data(), static_cast<std::uint32_t>(bytes.size())) ==
                            static_cast<std::int32_t>(bytes.size()) &&
                        host().commit(h);
        // Close runs whatever happened before, so a failed replacement leaks no descriptor.
        return host().close(h) && ok;
    }
};

// prepare builds whatever the case needs under the name "f" in an emptied directory; opens is the
// result expected from openForUpdate.
struct OpenCase {
    const char* name;
    std::function<void(const TempDir&)> prepare;
    bool opens;
};

const OpenCase openCases[] = {
    {"writable file", [](const TempDir& d) { writeBytes(d.file("f"), {1, 2}); }, true},
    {"no write bit, even for root",
     [](const TempDir& d) {
         writeBytes(d.file("f"), {1});
         // The file is refused even when the tests run as root, whom the system would let open it
         // for writing, so the refusal comes from the mode bits.
         chmod(d.file("f").c_str(), 0444);
     },
     false},
    {"owner read only",
     [](const TempDir& d) {
         writeBytes(d.file("f"), {1});
         chmod(d.file("f").c_str(), 0400);
     },
     false},
    {"missing", [](const TempDir&) {}, false},
    {"directory", [](const TempDir& d) { mkdir(d.file("f").c_str(), 0777); }, false},
    {"named pipe, without blocking", [](const TempDir& d) { mkfifo(d.file("f").c_str(), 0666); }, false},
    {"link to a writable file",
     [](const TempDir& d) {
         writeBytes(d.file("t"), {1});
         // The relative target "t" is read from the link's own directory, and openForUpdate
         // follows the link.
         symlink("t", d.file("f").c_str());
     },
     true},
    {"link to a read-only file",
     [](const TempDir& d) {
         writeBytes(d.file("t"), {1});
         chmod(d.file("t").c_str(), 0444);
         // Through a link, the target's own mode still decides.
         symlink("t", d.file("f").c_str());
     },
     false},
};

TEST_F(PosixFilesTest, OpenForUpdateTakesOnlyWritableRegularFiles) {
    for (const OpenCase& c : openCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty directory, so nothing from an earlier case is left under
        // "f".
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        c.prepare(dir);
        FileHandle h = platform::noFile;
        const bool opened = host().openForUpdate(dir.file("f").c_str(), h);
        EXPECT_EQ(opened, c.opens);
        if (opened) {
            std::uint8_t b = 0;
            // One byte is read and then one written, so the handle must be open both ways.
            EXPECT_EQ(host().read(h, &b, 1), 1);
            EXPECT_EQ(host().write(h, &b, 1), 1) << "opened for writing too";
            EXPECT_TRUE(host().close(h));
        }
    }
}

TEST_F(PosixFilesTest, CreatedFileReplacesTheOldOnlyOnCommit) {
    const std::string path = dir.file("a.cfg");
    writeBytes(path, Bytes(10, 0x11));
    // An unusual mode, to show that the replacement keeps it.
    chmod(path.c_str(), 0640);

    // Written but closed without commit: the old file stays, nothing else.
    FileHandle h = platform::noFile;
    ASSERT_TRUE(host().create(path.c_str(), h));
    const Bytes fresh(158, 0x22);
    EXPECT_EQ(host().write(h, fresh.data(), 158), 158);
    // create leaves the target alone; the data goes to a separate file until commit.
    EXPECT_EQ(readBytes(path), Bytes(10, 0x11)) << "nothing replaced before commit";
    EXPECT_TRUE(host().close(h));
    EXPECT_EQ(readBytes(path), Bytes(10, 0x11));
    // Closing without commit removes that file, leaving only a.cfg.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.cfg"});

    ASSERT_TRUE(replace(path, fresh));
    EXPECT_EQ(readBytes(path), fresh) << "no trace of the longer old contents";
    // The replaced file keeps the old file's mode.
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.cfg"});
}

// The program may wait in the error box with the handle still open; the
// partly written file must already be gone then.
TEST_F(PosixFilesTest, FailedReplacementIsGoneBeforeItsHandleCloses) {
    const std::string path = dir.file("a.cfg");
    writeBytes(path, Bytes(10, 0x11));
    const Bytes fresh(158, 0x22);

    // The disk fills after 100 bytes.
    rlimit saved{};
    // The real limit is saved so it can be put back right after the write.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, passing the size limit gives a short write instead of ending the
    // process.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    FileHandle h = platform::noFile;
    ASSERT_TRUE(host().create(path.c_str(), h));
    rlimit small = saved;
    small.rlim_cur = 100;
    // The soft limit drops to 100 bytes only after create, so only the write meets it.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::int32_t written = host().write(h, fresh.data(), 158);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    // Only 100 of the 158 bytes fit, and the next check shows the partly written file is already
    // gone while the handle is still open.
    EXPECT_EQ(written, 100);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.cfg"}) << "nothing partly written left while open";
    EXPECT_FALSE(host().commit(h));
    EXPECT_TRUE(host().close(h));
    EXPECT_EQ(readBytes(path), Bytes(10, 0x11));

    // The name turned into a directory before the commit: the rename fails.
    const std::string gone = dir.file("b.cfg");
    ASSERT_TRUE(host().create(gone.c_str(), h));
    EXPECT_EQ(host().write(h, fresh.data(), 158), 158);
    // A directory now holds the target's name, and renaming a file over a directory fails.
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    EXPECT_FALSE(host().commit(h));
    // The new file is gone before close here as well.
    EXPECT_EQ(dir.entries().size(), 2u) << "only a.cfg and the directory";
    EXPECT_TRUE(host().close(h));
    EXPECT_EQ(dir.entries().size(), 2u);
}

TEST_F(PosixFilesTest, CreateRefusesWhatItMustNotReplace) {
    writeBytes(dir.file("ro"), {7});
    chmod(dir.file("ro").c_str(), 0444);
    mkdir(dir.file("sub").c_str(), 0755);
    mkfifo(dir.file("pipe").c_str(), 0666);
    // Two links naming each other form a loop that no resolution ends.
    symlink("loop2", dir.file("loop1").c_str());
    symlink("loop1", dir.file("loop2").c_str());
    // Each name is something create must not replace: a read-only file, a directory with or
    // without a slash, a FIFO, a link loop and a name in a missing directory.
    for (const char* name : {"ro", "sub", "sub/", "pipe", "loop1", "missing/x.cfg", ""}) {
        SCOPED_TRACE(name);
        FileHandle h = platform::noFile;
        EXPECT_FALSE(host().create(dir.file(name).c_str(), h));
    }
    FileHandle h = platform::noFile;
    EXPECT_FALSE(host().create("", h));
    EXPECT_EQ(readBytes(dir.file("ro")), Bytes{7});
    // Only ro, sub, pipe, loop1 and loop2 remain.
    EXPECT_EQ(dir.entries().size(), 5u) << "no temporary file left";
}

// In a directory anyone may write, a new file could be renamed over any
// file there; only who may write the file itself replaces it.
TEST_F(PosixFilesTest, ReplacingAFileNeedsPermissionToWriteIt) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    constexpr uid_t nobody = 65534;
    // Anyone may add or rename files in the directory, so only the file's own permissions can stop
    // the replacement.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    writeBytes(dir.file("root.cfg"), {1});
    chmod(dir.file("root.cfg").c_str(), 0644);
    writeBytes(dir.file("theirs.cfg"), {2});
    chmod(dir.file("theirs.cfg").c_str(), 0640);
    ASSERT_EQ(chown(dir.file("theirs.cfg").c_str(), nobody, nobody), 0);

    // The child's result is 0 only if create refused root.cfg and the same user could still create
    // new.cfg. 90 means it could not take on that user, 1 that create accepted, and 2 that the new
    // file failed. The change of user stays in the child, so the test keeps root for what follows.
    const int refused = waitForChild(startChild([&] {
        // The group goes first, because once the user is no longer root, setgid to another group
        // is not permitted.
        if (setgid(nobody) != 0 || setuid(nobody) != 0) {
            return 90;
        }
        FileHandle h = platform::noFile;
        if (host().create(dir.file("root.cfg").c_str(), h)) {
            return 1;
        }
        // The directory itself takes new files from this user.
        return replace(dir.file("new.cfg"), {3}) ? 0 : 2;
    }));
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(readBytes(dir.file("root.cfg")), Bytes{1});
    struct stat st {};
    ASSERT_EQ(stat(dir.file("root.cfg").c_str(), &st), 0);
    // Still owned by root, so nothing replaced it.
    EXPECT_EQ(st.st_uid, 0u);

    // Root replacing another user's file leaves it theirs, mode and all.
    ASSERT_TRUE(replace(dir.file("theirs.cfg"), {4}));
    ASSERT_EQ(stat(dir.file("theirs.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, nobody);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::vector<std::string> left = dir.entries();
    // The listing is sorted first, so the comparison doesn't depend on its order; no temporary
    // file may be left.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"new.cfg", "root.cfg", "theirs.cfg"}));
}

// A name is resolved once, by the system: the file a chain of links leads
// to, or the new file a link to nothing names. create then takes that name
// as it is, and never a link.
TEST_F(PosixFilesTest, ResolveFollowsLinksAndCreateTakesWhatItGives) {
    mkdir(dir.file("sub").c_str(), 0755);
    writeBytes(dir.file("real.cfg"), {1, 2, 3});
    // A relative link is read from the link's own directory.
    symlink("../real.cfg", dir.file("sub/link.cfg").c_str());
    // chain.cfg leads through sub/link.cfg to real.cfg, two links in a row.
    symlink("sub/link.cfg", dir.file("chain.cfg").c_str());
    // Points at new.cfg, which does not exist yet.
    symlink("new.cfg", dir.file("dangling.cfg").c_str());
    // The expected paths use the directory with any links in its own path resolved, as resolve
    // gives them.
    const std::string real = std::filesystem::canonical(dir.path()).string();

    char path[platform::pathCapacity];
    platform::FileInfo info;
    ASSERT_TRUE(host().resolve(dir.file("chain.cfg").c_str(), path, sizeof path, info));
    EXPECT_EQ(std::string(path), real + "/real.cfg");
    EXPECT_EQ(info.kind, platform::NodeKind::regular);
    EXPECT_EQ(info.size, 3u);
    // No write error flags are set, so the file can be written.
    EXPECT_FALSE(info.writeError.any());
    // Replacing through the resolved name writes real.cfg and leaves both links as links.
    ASSERT_TRUE(replace(path, {9, 9}));
    EXPECT_EQ(readBytes(dir.file("real.cfg")), (Bytes{9, 9}));
    EXPECT_TRUE(isLink(dir.file("chain.cfg")));
    EXPECT_TRUE(isLink(dir.file("sub/link.cfg")));

    ASSERT_TRUE(host().resolve(dir.file("dangling.cfg").c_str(), path, sizeof path, info));
    EXPECT_EQ(std::string(path), real + "/new.cfg");
    // A link to nothing still resolves, with kind missing, so the new file can be created where it
    // points.
    EXPECT_EQ(info.kind, platform::NodeKind::missing);
    ASSERT_TRUE(replace(path, {4}));
    EXPECT_EQ(readBytes(dir.file("new.cfg")), Bytes{4});
    EXPECT_TRUE(isLink(dir.file("dangling.cfg")));

    FileHandle h = platform::noFile;
    // create takes no link, not even one that resolves, and lastError reports ELOOP.
    EXPECT_FALSE(host().create(dir.file("chain.cfg").c_str(), h)) << "a link is no name to create";
    EXPECT_EQ(host().lastError().code, ELOOP);
}

// What stops the resolution is a refusal with the system's reason, never a
// new file: a loop, a chain longer than the system follows, a directory
// that is missing or may not be searched.
TEST_F(PosixFilesTest, ResolveRefusesWhatItCannotExamine) {
    symlink("loop2", dir.file("loop1").c_str());
    symlink("loop1", dir.file("loop2").c_str());
    writeBytes(dir.file("L50"), {1});
    for (int i = 49; i >= 0; --i) {
        // L0 through L49 each name the next, so L0 needs 50 steps to reach the file L50.
        symlink(("L" + std::to_string(i + 1)).c_str(), dir.file("L" + std::to_string(i)).c_str());
    }
    const std::pair<std::string, int> cases[] = {
        {"loop1", ELOOP}, {"L0", ELOOP}, {"missing/x.cfg", ENOENT}, {"sub/", EISDIR}, {"", ENOENT},
    };
    for (const auto& [name, error] : cases) {
        SCOPED_TRACE(name);
        char path[platform::pathCapacity];
        platform::FileInfo info;
        // The empty name goes in as it is, not joined to the directory.
        EXPECT_FALSE(host().resolve(name.empty() ? "" : dir.file(name).c_str(), path, sizeof path, info));
        EXPECT_EQ(host().lastError().code, error);
    }

    // A link the system may not follow for this user, as a protected link
    // in a shared directory is for root.
    platform::PosixCalls calls = platform::hostPosixCalls();
    // Replaces realpath in the table with one that fails with EACCES; a lambda without captures
    // converts to the function pointer the table holds.
    calls.realpath = [](const char*, char*) -> char* {
        errno = EACCES;
        return nullptr;
    };
    platform::setPosixCalls(calls);
    char path[platform::pathCapacity];
    platform::FileInfo info;
    // L49 is one link from the file and would resolve with the host calls, so the refusal comes
    // from the replaced realpath.
    const bool resolved = host().resolve(dir.file("L49").c_str(), path, sizeof path, info);
    // The host table goes back at once, so no other call meets the failing realpath.
    platform::setPosixCalls(platform::hostPosixCalls());
    EXPECT_FALSE(resolved);
    EXPECT_EQ(host().lastError().code, EACCES);
}

TEST_F(PosixFilesTest, ReadStopsOnlyAtEndAndStampsKeepNanoseconds) {
    const std::string path = dir.file("f");
    writeBytes(path, Bytes(5000, 0x33));
    FileHandle h = platform::noFile;
    ASSERT_TRUE(host().openForUpdate(path.c_str(), h));
    static std::uint8_t buffer[8192];
    EXPECT_EQ(host().read(h, buffer, 4096), 4096);
    // The 5000 bytes come back as 4096 and then the remaining 904; a read at the end gives 0, not
    // an error.
    EXPECT_EQ(host().read(h, buffer, 4096), 904);
    EXPECT_EQ(host().read(h, buffer, 4096), 0);
    EXPECT_TRUE(host().seek(h, 4999));
    // From 4999 only one byte remains, so a request for 10 returns 1.
    EXPECT_EQ(host().read(h, buffer, 10), 1);

    // The nanoseconds are nonzero, so a stamp cut to whole seconds would fail the comparisons.
    platform::FileStamp set{1000000000, 123456789, 1100000000, 987654321};
    ASSERT_TRUE(host().setStamp(h, set));
    platform::FileStamp got{};
    ASSERT_TRUE(host().getStamp(h, got));
    EXPECT_TRUE(host().close(h));
    EXPECT_EQ(got.accessSeconds, set.accessSeconds);
    EXPECT_EQ(got.accessNanoseconds, set.accessNanoseconds);
    EXPECT_EQ(got.modifySeconds, set.modifySeconds);
    EXPECT_EQ(got.modifyNanoseconds, set.modifyNanoseconds);
}

}  // namespace
}  // namespace kqv::test
