#pragma once
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace kqv::test {

// Runs body in a child process of its own and returns its exit status, or
// 128 and the signal that ended it.
inline int waitForChild(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

inline pid_t startChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    return pid;
}

// Waits for one byte on fd; false when none came within waitMs (the
// child never got where it was to report).
inline bool awaitByte(int fd, int waitMs) {
    pollfd p{fd, POLLIN, 0};
    char b = 0;
    return ::poll(&p, 1, waitMs) == 1 && ::read(fd, &b, 1) == 1;
}

}  // namespace kqv::test
