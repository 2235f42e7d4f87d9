#pragma once
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

namespace kqv::platform {

// The system calls the host's file services make, as a table that can be
// replaced: a test records their order (the new file flushed before it is
// renamed over the old) or makes one of them fail.
struct PosixCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void* buffer, size_t count);
    ssize_t (*write)(int fd, const void* buffer, size_t count);
    off_t (*lseek)(int fd, off_t offset, int whence);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*mkstemp)(char* pattern);
    int (*stat)(const char* path, struct stat* st);
    int (*lstat)(const char* path, struct stat* st);
    int (*fstat)(int fd, struct stat* st);
    ssize_t (*readlink)(const char* path, char* buffer, size_t size);
    int (*fcntl)(int fd, int command, int argument);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    int (*futimens)(int fd, const struct timespec times[2]);
    int (*flock)(int fd, int operation);
    int (*faccessat)(int dirFd, const char* path, int mode, int flags);
    char* (*realpath)(const char* path, char* resolved);
};

// The host's own calls.
const PosixCalls& hostPosixCalls();

// The calls in use: the host's own unless others were set. The table is
// copied; setting hostPosixCalls() goes back to the host's.
const PosixCalls& posixCalls();
void setPosixCalls(const PosixCalls& calls);

}  // namespace kqv::platform
