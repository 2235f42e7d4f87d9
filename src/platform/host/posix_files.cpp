/*
 * Implements the host's Files services over POSIX calls taken from a replaceable table, so a test
 * can watch or fail them. Opening checks a file by name and then again on the open descriptor.
 * create writes into a new file made beside the target, and only commit's fsync and rename put it
 * in the target's place. A failed write or commit removes that file at once, and close removes it
 * unless it was committed. Every failing call records its cause in one shared lastFailure, which
 * lastError reports. lock takes an exclusive flock on the existing file, polling until a deadline,
 * and holds it until unlock.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/host/files.h"
#include "platform/host/posix_calls.h"
#include "platform/host/posix_paths.h"
#include "platform/host/posix_pending.h"

namespace kqv::platform {

namespace {

// open and fcntl take variable arguments; the table holds fixed ones.
int openFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int controlFile(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }

// This is positional aggregate initialization, so the entries must follow the member order of
// PosixCalls.
constexpr PosixCalls hostCalls{
    openFile, ::close,  ::read,  ::write,    ::lseek,    ::fsync,  ::rename,  ::unlink, ::mkstemp,
    ::stat,   ::lstat,  ::fstat, ::readlink, controlFile, ::fchown, ::fchmod, ::futimens, ::flock, ::faccessat,
    ::realpath,
};
// The table in use. setPosixCalls copies over it, and passing hostPosixCalls() restores the host's
// calls.
PosixCalls calls = hostCalls;

const PosixCalls& sys() { return calls; }

using namespace posix;

// mkstemp replaces the six trailing X characters with a unique suffix.
constexpr char tempPattern[] = ".kqvcfg-XXXXXX";

// One record for all handles and calls. Only the most recent failure is kept, so lastError must be
// read before another call fails.
FileError lastFailure{};

// Keeps why the call that is failing fails; false, for the caller to return.
bool fail(FileError error) {
    lastFailure = error;
    return false;
}
// Reads errno at once, before any later call can change it.
bool failWithErrno() { return fail(FileError::system(errno)); }

// umask can only be read by setting it, so it is set to 0 and put straight back. With mask 022 the
// result is 0666 & ~022 = 0644.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Opens an existing regular file (and, for update, a writable one).
bool openRegular(const char* name, int access, bool forUpdate, FileHandle& handle) {
    struct stat st {};
    // The first check is by name, so a pipe or device is refused with a clear cause before
    // anything is opened.
    if (sys().stat(name, &st) != 0) {
        return failWithErrno();
    }
    if (!S_ISREG(st.st_mode)) {
        return fail(FileError::notRegular(kindOf(st.st_mode)));
    }
    if (forUpdate && !writable(st)) {
        return fail(FileError::of(FileError::Cause::readOnly));
    }
    // Not blocking on open: the file could have been swapped for a pipe
    // since the check.
    const int fd = sys().open(name, access | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0) {
        return failWithErrno();
    }
    // The file is checked again on the descriptor itself, because the name may now lead somewhere
    // else.
    const int flags = sys().fcntl(fd, F_GETFL, 0);
    const bool ok = sys().fstat(fd, &st) == 0 && flags >= 0;
    // why starts from errno for the case where fcntl or fstat failed; each later branch replaces
    // it.
    FileError why = FileError::system(errno);
    if (ok && !S_ISREG(st.st_mode)) {
        why = FileError::notRegular(kindOf(st.st_mode));
    } else if (ok && forUpdate && !writable(st)) {
        why = FileError::of(FileError::Cause::readOnly);
    } else if (ok && sys().fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        handle = fd;
        return true;
    } else if (ok) {
        why = FileError::system(errno);
    }
    // Every path that fails after the open closes the descriptor before returning.
    sys().close(fd);
    return fail(why);
}

class PosixFiles final : public Files {
public:
    FileError lastError() const override { return lastFailure; }

    bool resolve(const char* name, char* path, std::size_t size, FileInfo& info) override {
        FileError why;
        // posix::resolve reports its cause in why, not in lastFailure. The || runs fail, which
        // copies why across, only when resolve returns false.
        return posix::resolve(name, path, size, info, why) || fail(why);
    }

    bool describe(FileHandle handle, FileInfo& info) override {
        struct stat st {};
        if (sys().fstat(handle, &st) != 0) {
            return failWithErrno();
        }
        describeStat(st, info);
        return true;
    }

    bool openForUpdate(const char* name, FileHandle& handle) override {
        return openRegular(name, O_RDWR, true, handle);
    }

    bool openForRead(const char* name, FileHandle& handle) override {
        return openRegular(name, O_RDONLY, false, handle);
    }

    bool create(const char* name, FileHandle& handle) override {
        // Only the fixed slots in posix_pending can be pending at once. When all are taken the
        // call fails with EMFILE, as when descriptors run out.
        Replacement* slot = freeReplacement();
        if (slot == nullptr) {
            return fail(FileError::system(EMFILE));
        }
        // An empty name gives ENOENT. Otherwise copyPath fails only when the name does not fit the
        // slot, which gives ENAMETOOLONG.
        if (name[0] == 0 || !copyPath(slot->target, sizeof slot->target, name)) {
            return fail(FileError::system(name[0] == 0 ? ENOENT : ENAMETOOLONG));
        }
        struct stat old {};
        // lstat, not stat, so that a link at the name is seen as a link and refused below. ENOENT
        // just means the file is new.
        bool exists = sys().lstat(slot->target, &old) == 0;
        if (!exists && errno != ENOENT) {
            return failWithErrno();
        }
        // A name is used as resolve gave it: a link here would lead the new
        // file somewhere no check has looked at.
        if (exists && S_ISLNK(old.st_mode)) {
            return fail(FileError::system(ELOOP));
        }
        // Whoever may write in the directory could rename a new file over
        // an existing one; only someone who may write the file itself may
        // replace it.
        if (exists && !S_ISREG(old.st_mode)) {
            return fail(FileError::notRegular(kindOf(old.st_mode)));
        }
        if (exists && !writable(old)) {
            return fail(FileError::of(FileError::Cause::readOnly));
        }
        // The mode bits only show that someone may write the file. faccessat with AT_EACCESS
        // checks this process's effective IDs.
        if (exists && sys().faccessat(AT_FDCWD, slot->target, W_OK, AT_EACCESS) != 0) {
            return failWithErrno();
        }
        // The new file is made in the target's own directory so the rename stays on one file
        // system. For example, "conf/a.ini" gives "conf/.kqvcfg-XXXXXX".
        if (!makePending(*slot, slot->target, directoryLength(slot->target), tempPattern, false)) {
            return failWithErrno();
        }
        const int fd = slot->fd;
        if (exists && sys().fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root can give the file away; otherwise the new file
            // belongs to whoever saves it, as any new file would.
        }
        // An existing file's permission bits pass to the new file, including setuid, setgid and
        // sticky (07777). A new name gets 0666 less the umask.
        const mode_t mode = exists ? (old.st_mode & 07777) : newFileMode();
        // mkstemp creates the file as 0600, so fchmod is needed to give it the intended mode.
        if (sys().fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || sys().fchmod(fd, mode) != 0) {
            const FileError why = FileError::system(errno);
            // why is saved before these calls change errno. discard removes the new file, noFile
            // frees the slot, and only then is the descriptor closed.
            discard(*slot);
            slot->fd = noFile;
            sys().close(fd);
            return fail(why);
        }
        handle = fd;
        return true;
    }

    bool createTemporary(char* path, std::size_t size, FileHandle& handle) override {
        static constexpr char inputPattern[] = "/kqvcfg-input-XXXXXX";
        Replacement* slot = freeReplacement();
        if (slot == nullptr) {
            return fail(FileError::system(EMFILE));
        }
        const char* dir = ::getenv("TMPDIR");
        if (dir == nullptr || *dir == 0) {
            dir = "/tmp";
        }
        const std::size_t dirLength = std::strlen(dir);
        // sizeof inputPattern counts the terminating zero, so passing this check means the whole
        // name fits in path for the memcpy below.
        if (dirLength + sizeof inputPattern > size) {
            return fail(FileError::system(ENAMETOOLONG));
        }
        // An empty target marks a file with no other name to take. Because temporary is true,
        // commit only flushes it and never renames it.
        slot->target[0] = 0;
        if (!makePending(*slot, dir, dirLength, inputPattern, true)) {
            return failWithErrno();
        }
        const int fd = slot->fd;
        if (sys().fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
            const FileError why = FileError::system(errno);
            // This unqualified close is the member close. The file is not committed, so that call
            // removes it and frees the slot.
            close(fd);
            return fail(why);
        }
        std::memcpy(path, slot->temp, std::strlen(slot->temp) + 1);
        handle = fd;
        return true;
    }

    std::int32_t read(FileHandle handle, void* buffer, std::uint32_t count) override {
        auto* p = static_cast<char*>(buffer);
        std::uint32_t done = 0;
        // Loops until count bytes are read or the file ends, retrying after EINTR. For example,
        // reading 100 bytes from a 60-byte file returns 60.
        while (done < count) {
            const ssize_t n = sys().read(handle, p + done, count - done);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                failWithErrno();
                return -1;
            }
            if (n == 0) {
                break;
            }
            done += static_cast<std::uint32_t>(n);
        }
        return static_cast<std::int32_t>(done);
    }

    std::int32_t write(FileHandle handle, const void* buffer, std::uint32_t count) override {
        const std::int32_t n = writeAll(handle, buffer, count);
        // A short write leaves the new file incomplete, so a pending replacement is removed now
        // rather than at close.
        if (n != static_cast<std::int32_t>(count)) {
            if (Replacement* r = findReplacement(handle)) {
                discard(*r);
            }
        }
        return n;
    }

    bool seek(FileHandle handle, std::uint32_t offset) override {
        return sys().lseek(handle, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(-1) ||
               failWithErrno();
    }

    bool commit(FileHandle handle) override {
        Replacement* r = findReplacement(handle);
        // An earlier write or commit has already removed the new file, so there is nothing left to
        // put in place.
        if (r != nullptr && r->discarded) {
            return fail(FileError::system(EIO));
        }
        // fsync runs before the rename, so the target never names a file whose data has not
        // reached the disk.
        if (sys().fsync(handle) != 0) {
            const FileError why = FileError::system(errno);
            if (r != nullptr) {
                discard(*r);
            }
            return fail(why);
        }
        // A handle from openForUpdate has no slot, and a temporary or already committed slot has
        // nothing to rename, so the fsync alone completes the commit.
        if (r == nullptr || r->temporary || r->committed) {
            return true;
        }
        // rename replaces the target in one step: readers see either the old file or the new one,
        // never a mix.
        if (sys().rename(r->temp, r->target) != 0) {
            const FileError why = FileError::system(errno);
            discard(*r);
            return fail(why);
        }
        r->committed = true;
        syncDirectory(r->target);
        return true;
    }

    bool close(FileHandle handle) override {
        // Closing an uncommitted replacement removes the new file and leaves the target as it was.
        // The slot is freed either way.
        if (Replacement* r = findReplacement(handle)) {
            if (!r->committed) {
                discard(*r);
            }
            r->fd = noFile;
        }
        return sys().close(handle) == 0 || failWithErrno();
    }

    bool getStamp(FileHandle handle, FileStamp& stamp) override {
        FileInfo info;
        if (!describe(handle, info)) {
            return false;
        }
        stamp = info.stamp;
        return true;
    }

    bool setStamp(FileHandle handle, const FileStamp& stamp) override {
        struct timespec times[2] {};
        // futimens takes access time first and modification time second.
        times[0].tv_sec = static_cast<time_t>(stamp.accessSeconds);
        times[0].tv_nsec = static_cast<long>(stamp.accessNanoseconds);
        times[1].tv_sec = static_cast<time_t>(stamp.modifySeconds);
        times[1].tv_nsec = static_cast<long>(stamp.modifyNanoseconds);
        return sys().futimens(handle, times) == 0 || failWithErrno();
    }

    bool lock(const char* name, int waitMs) override {
        // Only one lock is held at a time; a second call before unlock fails with EDEADLK.
        if (lockFd != noFile) {
            return fail(FileError::system(EDEADLK));
        }
        // The deadline is fixed once, so waitMs also covers retries after the file was replaced.
        const long deadline = nowMs() + waitMs;
        for (;;) {
            struct stat locked {};
            // flock needs only an open descriptor, so read access is enough. O_NONBLOCK keeps a
            // fifo from blocking the open.
            const int fd = sys().open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0);
            if (fd < 0) {
                return true;  // no file yet, or none that can be read: nothing to keep safe
            }
            if (sys().fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
                sys().close(fd);
                return true;
            }
            switch (waitForLock(fd, deadline)) {
                case LockWait::taken: break;
                case LockWait::unsupported: sys().close(fd); return true;
                case LockWait::timedOut: sys().close(fd); return fail(FileError::system(EWOULDBLOCK));
            }
            // The writer before may have put a new file in place of the one
            // locked: then that one is locked in turn, and read afresh.
            struct stat named {};
            if (sys().stat(name, &named) == 0 && named.st_dev == locked.st_dev && named.st_ino == locked.st_ino) {
                // The descriptor stays open in lockFd, because closing it would release the flock.
                lockFd = fd;
                return true;
            }
            sys().close(fd);
        }
    }

    void unlock() override {
        if (lockFd != noFile) {
            sys().close(lockFd);  // lets go of the lock
            lockFd = noFile;
        }
    }

private:
    // noFile while no lock is held.
    FileHandle lockFd = noFile;

    enum class LockWait : std::uint8_t { taken, timedOut, unsupported };

    // CLOCK_MONOTONIC, so a change to the wall clock cannot stretch or shorten the wait.
    static long nowMs() {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        // For example, 3 s and 250000000 ns give 3250 ms.
        return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }

    // Tries the lock until the deadline, sleeping between tries: a blocking
    // flock could only be cut short by a timer signal, and the full-screen
    // program keeps every signal for the terminal.
    static LockWait waitForLock(int fd, long deadline) {
        constexpr long retryMs = 20;
        for (;;) {
            if (sys().flock(fd, LOCK_EX | LOCK_NB) == 0) {
                return LockWait::taken;
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno != EWOULDBLOCK) {
                return LockWait::unsupported;  // a file system without locks
            }
            const long left = deadline - nowMs();
            if (left <= 0) {
                return LockWait::timedOut;
            }
            // Never sleeps past the deadline: with 7 ms left it sleeps 7 ms, not 20.
            const long ms = left < retryMs ? left : retryMs;
            timespec pause{0, ms * 1000000};
            ::nanosleep(&pause, nullptr);
        }
    }

    // Writes count bytes, going on after interruptions; the number written,
    // or -1 when nothing could be.
    static std::int32_t writeAll(FileHandle handle, const void* buffer, std::uint32_t count) {
        const auto* p = static_cast<const char*>(buffer);
        std::uint32_t done = 0;
        while (done < count) {
            const ssize_t n = sys().write(handle, p + done, count - done);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                failWithErrno();
                // If bytes were already written, their count is returned instead of -1, so the
                // caller sees a short write. lastFailure keeps the errno.
                return done > 0 ? static_cast<std::int32_t>(done) : -1;
            }
            if (n == 0) {
                // A write of zero bytes makes no progress, so ENOSPC is recorded and the short
                // count is returned.
                fail(FileError::system(ENOSPC));
                break;
            }
            done += static_cast<std::uint32_t>(n);
        }
        return static_cast<std::int32_t>(done);
    }


    // Makes the rename durable. The new file is in place whether or not
    // this succeeds, so a failure here is not reported.
    static void syncDirectory(const char* target) {
        // static keeps the PATH_MAX buffer off the stack, so calls must not overlap.
        static char dir[pathSize];
        directoryOf(target, dir);
        const int fd = sys().open(dir, O_RDONLY | O_CLOEXEC, 0);
        if (fd >= 0) {
            // Syncing the directory makes the renamed entry itself durable.
            sys().fsync(fd);
            sys().close(fd);
        }
    }
};

// The one PosixFiles instance, so its lockFd is shared across the whole process.
PosixFiles hostInstance;
Files* current = nullptr;

}  // namespace

const PosixCalls& hostPosixCalls() { return hostCalls; }
const PosixCalls& posixCalls() { return calls; }
void setPosixCalls(const PosixCalls& c) { calls = c; }

Files& posixFiles() { return hostInstance; }
Files& hostFiles() { return hostInstance; }
// files() returns hostInstance until setFiles installs another object, which the caller must keep
// alive.
Files& files() { return current != nullptr ? *current : hostInstance; }
void setFiles(Files& f) { current = &f; }

}  // namespace kqv::platform
