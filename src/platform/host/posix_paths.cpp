#include "platform/host/posix_paths.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/host/posix_calls.h"

namespace kqv::platform::posix {

namespace {

const PosixCalls& sys() { return posixCalls(); }

#ifdef __APPLE__
#define KQV_ATIME(st) (st).st_atimespec
#define KQV_MTIME(st) (st).st_mtimespec
#else
#define KQV_ATIME(st) (st).st_atim
#define KQV_MTIME(st) (st).st_mtim
#endif

constexpr int maxLinkHops = 40;

// Why the caller may not write path (as the system's effective-ID check
// tells), or a cause of 0.
FileError accessError(const char* path) {
    return sys().faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0 ? FileError{} : FileError::system(errno);
}

// Fills info for the existing file or the new name at path.
void describePath(const char* path, const struct stat* st, FileInfo& info) {
    static char dir[pathSize];
    directoryOf(path, dir);
    info.directoryError = accessError(dir);
    if (st == nullptr) {
        info.kind = NodeKind::missing;
        info.writeError = info.directoryError;
        return;
    }
    describeStat(*st, info);
    if (info.kind == NodeKind::regular && !writable(*st)) {
        info.writeError = FileError::of(FileError::Cause::readOnly);
    } else if (info.kind != NodeKind::regular) {
        info.writeError = FileError::notRegular(info.kind);
    } else {
        info.writeError = accessError(path);
    }
}

// The name a missing file at name takes: its directory resolved, then its
// own last part. False, errno set, when the directory cannot be resolved.
bool resolveNewName(const char* name, char* path, std::size_t size) {
    static char dir[pathSize];
    const std::size_t n = directoryLength(name);
    const char* base = name + n;
    if (*base == 0) {
        errno = EISDIR;  // "sub/": a directory's name, not a file's
        return false;
    }
    directoryOf(name, dir);
    if (sys().realpath(dir, dir) == nullptr) {
        return false;
    }
    const std::size_t dirLength = std::strlen(dir);
    const bool root = dirLength == 1 && dir[0] == '/';
    if (dirLength + std::strlen(base) + 2 > size) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(path, dir, dirLength);
    std::size_t at = dirLength;
    if (!root) {
        path[at++] = '/';
    }
    std::memcpy(path + at, base, std::strlen(base) + 1);
    return true;
}

// Follows a link that leads to no existing file to the name it gives.
bool followLink(char* name) {
    static char link[pathSize];
    static char joined[pathSize];
    const ssize_t n = sys().readlink(name, link, sizeof link - 1);
    if (n <= 0) {
        return false;
    }
    link[n] = 0;
    if (link[0] == '/') {
        std::memcpy(name, link, static_cast<std::size_t>(n) + 1);
        return true;
    }
    // A relative link is relative to the directory holding it.
    const std::size_t dir = directoryLength(name);
    if (dir + static_cast<std::size_t>(n) >= pathSize) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(joined, name, dir);
    std::memcpy(joined + dir, link, static_cast<std::size_t>(n) + 1);
    std::memcpy(name, joined, dir + static_cast<std::size_t>(n) + 1);
    return true;
}

}  // namespace

bool copyPath(char* destination, std::size_t size, const char* source) {
    const std::size_t n = std::strlen(source);
    if (n >= size) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(destination, source, n + 1);
    return true;
}

std::size_t directoryLength(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
}

void directoryOf(const char* path, char* dir) {
    const std::size_t n = directoryLength(path);
    if (n == 0) {
        dir[0] = '.';
        dir[1] = 0;
    } else {
        std::memcpy(dir, path, n);
        dir[n] = 0;
    }
}

NodeKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return NodeKind::regular;
    }
    if (S_ISDIR(mode)) {
        return NodeKind::directory;
    }
    if (S_ISFIFO(mode)) {
        return NodeKind::fifo;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return NodeKind::device;
    }
    if (S_ISSOCK(mode)) {
        return NodeKind::socket;
    }
    return NodeKind::other;
}

void describeStat(const struct stat& st, FileInfo& info) {
    info.kind = kindOf(st.st_mode);
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.stamp.accessSeconds = KQV_ATIME(st).tv_sec;
    info.stamp.accessNanoseconds = KQV_ATIME(st).tv_nsec;
    info.stamp.modifySeconds = KQV_MTIME(st).tv_sec;
    info.stamp.modifyNanoseconds = KQV_MTIME(st).tv_nsec;
    info.device = static_cast<std::uint64_t>(st.st_dev);
    info.inode = static_cast<std::uint64_t>(st.st_ino);
    const uid_t me = ::geteuid();
    info.maySetTimes = me == 0 || me == st.st_uid;
}

bool resolve(const char* name, char* path, std::size_t size, FileInfo& info, FileError& why) {
    static char next[pathSize];
    info = FileInfo{};
    if (name[0] == 0) {
        why = FileError::system(ENOENT);
        return false;
    }
    if (!copyPath(next, sizeof next, name)) {
        why = FileError::system(errno);
        return false;
    }
    // The system follows the links; only a link to a file that does not
    // exist yet is followed here, to the name the new file takes.
    for (int hop = 0; hop <= maxLinkHops; ++hop) {
        static char real[pathSize];
        if (sys().realpath(next, real) != nullptr) {
            struct stat st {};
            if (sys().stat(real, &st) != 0 || !copyPath(path, size, real)) {
                why = FileError::system(errno);
        return false;
            }
            describePath(path, &st, info);
            return true;
        }
        if (errno != ENOENT) {
            why = FileError::system(errno);
        return false;
        }
        struct stat st {};
        if (sys().lstat(next, &st) == 0 && S_ISLNK(st.st_mode)) {
            if (!followLink(next)) {
                why = FileError::system(errno);
        return false;
            }
            continue;
        }
        if (!resolveNewName(next, path, size)) {
            why = FileError::system(errno);
        return false;
        }
        describePath(path, nullptr, info);
        return true;
    }
    why = FileError::system(ELOOP);
    return false;
}

}  // namespace kqv::platform::posix
