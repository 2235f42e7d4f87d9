#pragma once
#include <signal.h>
#include <unistd.h>

#include "platform/host/posix_calls.h"

namespace kqv::test {

// A save held between the flush of its new file and the rename over the
// old one: the flush tells heldSavePipe and then waits for a signal to end
// the program.
inline int heldSavePipe[2] = {-1, -1};

inline int heldFsync(int) {
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(heldSavePipe[1], &b, 1);
    for (;;) {
        ::pause();
    }
}

inline void holdSaves() {
    platform::PosixCalls calls = platform::hostPosixCalls();
    calls.fsync = heldFsync;
    platform::setPosixCalls(calls);
}

}  // namespace kqv::test
