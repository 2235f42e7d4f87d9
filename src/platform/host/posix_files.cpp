#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/host/files.h"
#include "platform/host/posix_calls.h"

namespace kqv::platform {

namespace {

// open and fcntl take variable arguments; the table holds fixed ones.
int openFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int controlFile(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }

constexpr PosixCalls hostCalls{
    openFile, ::close,  ::read,  ::write,    ::lseek,    ::fsync,  ::rename,  ::unlink, ::mkstemp,
    ::stat,   ::lstat,  ::fstat, ::readlink, controlFile, ::fchown, ::fchmod, ::futimens, ::flock, ::faccessat,
};
PosixCalls calls = hostCalls;

const PosixCalls& sys() { return calls; }

#ifdef __APPLE__
#define KQV_ATIME(st) (st).st_atimespec
#define KQV_MTIME(st) (st).st_mtimespec
#else
#define KQV_ATIME(st) (st).st_atim
#define KQV_MTIME(st) (st).st_mtim
#endif

constexpr std::size_t pathSize = PATH_MAX;
constexpr int maxLinkHops = 40;
constexpr char tempPattern[] = ".kqvcfg-XXXXXX";

// A file being written in place of another: the new file's name and the
// name it takes on commit. Once a write or the commit has failed, the new
// file is removed at once: the caller may wait for a key in the error box
// before it closes the handle, and a hang-up or kill then must not leave a
// partly written file behind.
struct Replacement {
    FileHandle fd = noFile;
    bool committed = false;
    bool discarded = false;
    char temp[pathSize] = {};
    char target[pathSize] = {};
};

constexpr int maxReplacements = 4;
Replacement replacements[maxReplacements];

Replacement* findReplacement(FileHandle fd) {
    for (auto& r : replacements) {
        if (r.fd == fd && fd != noFile) {
            return &r;
        }
    }
    return nullptr;
}

void discard(Replacement& r) {
    if (!r.discarded) {
        sys().unlink(r.temp);
        r.discarded = true;
    }
}

bool copyPath(char* destination, const char* source) {
    const std::size_t n = std::strlen(source);
    if (n >= pathSize) {
        return false;
    }
    std::memcpy(destination, source, n + 1);
    return true;
}

// Length of the directory part of path, its last '/' included.
std::size_t directoryLength(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
}

// A file counts as read-only when no one may write it.
bool writable(const struct stat& st) { return (st.st_mode & 0222) != 0; }

// Follows symbolic links from name to the file they lead to, which need not
// exist. On success path holds its name and exists tells whether it does
// (st then describes it).
bool resolveLinks(const char* name, char* path, bool& exists, struct stat& st) {
    static char link[pathSize];
    static char joined[pathSize];
    if (name[0] == 0 || !copyPath(path, name)) {
        return false;
    }
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        if (sys().lstat(path, &st) != 0) {
            exists = false;
            return errno == ENOENT;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return true;
        }
        const ssize_t n = sys().readlink(path, link, sizeof link - 1);
        if (n <= 0) {
            return false;
        }
        link[n] = 0;
        if (link[0] == '/') {
            std::memcpy(path, link, static_cast<std::size_t>(n) + 1);
            continue;
        }
        // A relative link is relative to the directory holding it.
        const std::size_t dir = directoryLength(path);
        if (dir + static_cast<std::size_t>(n) >= pathSize) {
            return false;
        }
        std::memcpy(joined, path, dir);
        std::memcpy(joined + dir, link, static_cast<std::size_t>(n) + 1);
        std::memcpy(path, joined, dir + static_cast<std::size_t>(n) + 1);
    }
    return false;
}

mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Opens an existing regular file (and, for update, a writable one).
bool openRegular(const char* name, int access, bool forUpdate, FileHandle& handle) {
    struct stat st {};
    if (sys().stat(name, &st) != 0 || !S_ISREG(st.st_mode) || (forUpdate && !writable(st))) {
        return false;
    }
    // Not blocking on open: the file could have been swapped for a pipe
    // since the check.
    const int fd = sys().open(name, access | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    const int flags = sys().fcntl(fd, F_GETFL, 0);
    if (sys().fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (forUpdate && !writable(st)) || flags < 0 ||
        sys().fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        sys().close(fd);
        return false;
    }
    handle = fd;
    return true;
}

class PosixFiles final : public Files {
public:
    bool openForUpdate(const char* name, FileHandle& handle) override {
        return openRegular(name, O_RDWR, true, handle);
    }

    bool openForRead(const char* name, FileHandle& handle) override {
        return openRegular(name, O_RDONLY, false, handle);
    }

    bool create(const char* name, FileHandle& handle) override {
        Replacement* slot = nullptr;
        for (auto& r : replacements) {
            if (r.fd == noFile) {
                slot = &r;
                break;
            }
        }
        if (slot == nullptr) {
            return false;
        }
        bool exists = false;
        struct stat old {};
        if (!resolveLinks(name, slot->target, exists, old)) {
            return false;
        }
        // Whoever may write in the directory could rename a new file over
        // an existing one; only someone who may write the file itself may
        // replace it.
        if (exists && (!S_ISREG(old.st_mode) || !writable(old) ||
                       sys().faccessat(AT_FDCWD, slot->target, W_OK, AT_EACCESS) != 0)) {
            return false;
        }
        const std::size_t dir = directoryLength(slot->target);
        if (dir + sizeof tempPattern > pathSize) {
            return false;
        }
        std::memcpy(slot->temp, slot->target, dir);
        std::memcpy(slot->temp + dir, tempPattern, sizeof tempPattern);
        const int fd = sys().mkstemp(slot->temp);
        if (fd < 0) {
            return false;
        }
        // Pending from here on: a signal that ends the program removes it.
        slot->committed = false;
        slot->discarded = false;
        slot->fd = fd;
        guardPendingFiles();
        if (exists && sys().fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root can give the file away; otherwise the new file
            // belongs to whoever saves it, as any new file would.
        }
        const mode_t mode = exists ? (old.st_mode & 07777) : newFileMode();
        if (sys().fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || sys().fchmod(fd, mode) != 0) {
            discard(*slot);
            slot->fd = noFile;
            sys().close(fd);
            return false;
        }
        handle = fd;
        return true;
    }

    std::int32_t read(FileHandle handle, void* buffer, std::uint32_t count) override {
        auto* p = static_cast<char*>(buffer);
        std::uint32_t done = 0;
        while (done < count) {
            const ssize_t n = sys().read(handle, p + done, count - done);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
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
        if (n != static_cast<std::int32_t>(count)) {
            if (Replacement* r = findReplacement(handle)) {
                discard(*r);
            }
        }
        return n;
    }

    bool seek(FileHandle handle, std::uint32_t offset) override {
        return sys().lseek(handle, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(-1);
    }

    bool commit(FileHandle handle) override {
        Replacement* r = findReplacement(handle);
        if (r != nullptr && r->discarded) {
            return false;
        }
        if (sys().fsync(handle) != 0) {
            if (r != nullptr) {
                discard(*r);
            }
            return false;
        }
        if (r == nullptr || r->committed) {
            return true;
        }
        if (sys().rename(r->temp, r->target) != 0) {
            discard(*r);
            return false;
        }
        r->committed = true;
        syncDirectory(r->target);
        return true;
    }

    bool close(FileHandle handle) override {
        if (Replacement* r = findReplacement(handle)) {
            if (!r->committed) {
                discard(*r);
            }
            r->fd = noFile;
        }
        return sys().close(handle) == 0;
    }

    bool getStamp(FileHandle handle, FileStamp& stamp) override {
        struct stat st {};
        if (sys().fstat(handle, &st) != 0) {
            return false;
        }
        stamp.accessSeconds = KQV_ATIME(st).tv_sec;
        stamp.accessNanoseconds = KQV_ATIME(st).tv_nsec;
        stamp.modifySeconds = KQV_MTIME(st).tv_sec;
        stamp.modifyNanoseconds = KQV_MTIME(st).tv_nsec;
        return true;
    }

    bool setStamp(FileHandle handle, const FileStamp& stamp) override {
        struct timespec times[2] {};
        times[0].tv_sec = static_cast<time_t>(stamp.accessSeconds);
        times[0].tv_nsec = static_cast<long>(stamp.accessNanoseconds);
        times[1].tv_sec = static_cast<time_t>(stamp.modifySeconds);
        times[1].tv_nsec = static_cast<long>(stamp.modifyNanoseconds);
        return sys().futimens(handle, times) == 0;
    }

    bool lock(const char* name, int waitMs) override {
        if (lockFd != noFile) {
            return false;
        }
        const long deadline = nowMs() + waitMs;
        for (;;) {
            struct stat locked {};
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
                case LockWait::timedOut: sys().close(fd); return false;
            }
            // The writer before may have put a new file in place of the one
            // locked: then that one is locked in turn, and read afresh.
            struct stat named {};
            if (sys().stat(name, &named) == 0 && named.st_dev == locked.st_dev && named.st_ino == locked.st_ino) {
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
    FileHandle lockFd = noFile;

    enum class LockWait : std::uint8_t { taken, timedOut, unsupported };

    static long nowMs() {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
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
                return done > 0 ? static_cast<std::int32_t>(done) : -1;
            }
            if (n == 0) {
                break;
            }
            done += static_cast<std::uint32_t>(n);
        }
        return static_cast<std::int32_t>(done);
    }


    // Makes the rename durable. The new file is in place whether or not
    // this succeeds, so a failure here is not reported.
    static void syncDirectory(const char* target) {
        static char dir[pathSize];
        const std::size_t n = directoryLength(target);
        if (n == 0) {
            dir[0] = '.';
            dir[1] = 0;
        } else {
            std::memcpy(dir, target, n);
            dir[n] = 0;
        }
        const int fd = sys().open(dir, O_RDONLY | O_CLOEXEC, 0);
        if (fd >= 0) {
            sys().fsync(fd);
            sys().close(fd);
        }
    }
};

PosixFiles posix;
Files* current = nullptr;

// The signals whose default action ends a program quietly, short of a core
// dump: those a user or a script sends to stop a save.
constexpr int endingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT,   SIGTERM, SIGPIPE, SIGALRM,
                                 SIGUSR1, SIGUSR2,   SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF};

void onEndingSignal(int sig) {
    removePendingFiles();
    // Reset to the default on entry and blocked until the handler
    // returns: the signal then ends the program as it would have.
    ::raise(sig);
}

}  // namespace

void removePendingFiles() {
    const int savedErrno = errno;
    for (const Replacement& r : replacements) {
        if (r.fd != noFile && !r.committed && !r.discarded) {
            ::unlink(r.temp);
        }
    }
    errno = savedErrno;
}

void guardPendingFiles() {
    static bool guarded = false;
    if (guarded) {
        return;
    }
    guarded = true;
    for (int sig : endingSignals) {
        struct sigaction now {};
        if (::sigaction(sig, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) {
            continue;  // ignored, or someone's own handler
        }
        struct sigaction sa {};
        sa.sa_handler = onEndingSignal;
        sa.sa_flags = SA_RESETHAND;
        sigfillset(&sa.sa_mask);
        ::sigaction(sig, &sa, nullptr);
    }
}

const PosixCalls& hostPosixCalls() { return hostCalls; }
const PosixCalls& posixCalls() { return calls; }
void setPosixCalls(const PosixCalls& c) { calls = c; }

Files& posixFiles() { return posix; }
Files& hostFiles() { return posix; }
Files& files() { return current != nullptr ? *current : posix; }
void setFiles(Files& f) { current = &f; }

}  // namespace kqv::platform
