#include "platform/host/posix_pending.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

#include "platform/host/posix_calls.h"

namespace kqv::platform {

namespace posix {

namespace {

constexpr int maxReplacements = 4;
Replacement replacements[maxReplacements];

}  // namespace

Replacement* findReplacement(FileHandle fd) {
    for (auto& r : replacements) {
        if (r.fd == fd && fd != noFile) {
            return &r;
        }
    }
    return nullptr;
}

Replacement* freeReplacement() {
    for (auto& r : replacements) {
        if (r.fd == noFile) {
            return &r;
        }
    }
    return nullptr;
}

void discard(Replacement& r) {
    if (!r.discarded) {
        posixCalls().unlink(r.temp);
        r.discarded = true;
    }
}

bool makePending(Replacement& slot, const char* dir, std::size_t dirLength, const char* pattern, bool temporary) {
    const std::size_t patternSize = std::strlen(pattern) + 1;
    if (dirLength + patternSize > sizeof slot.temp) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memmove(slot.temp, dir, dirLength);
    std::memcpy(slot.temp + dirLength, pattern, patternSize);
    const int fd = posixCalls().mkstemp(slot.temp);
    if (fd < 0) {
        return false;
    }
    slot.temporary = temporary;
    slot.committed = false;
    slot.discarded = false;
    slot.fd = fd;
    guardPendingFiles();
    return true;
}

}  // namespace posix

namespace {

// The signals whose default action ends the program: those a user or a
// script sends to stop a save, and the faults, which still dump core once
// the pending files are gone.
constexpr int endingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1,
                                 SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSEGV, SIGABRT,
                                 SIGBUS,  SIGILL,  SIGFPE,  SIGTRAP, SIGSYS};

void onEndingSignal(int sig) {
    removePendingFiles();
    // Reset to the default on entry and blocked until the handler
    // returns: the signal then ends the program as it would have. A fault
    // comes back by itself when its instruction runs again.
    ::raise(sig);
}

}  // namespace

void removePendingFiles() {
    const int savedErrno = errno;
    for (const posix::Replacement& r : posix::replacements) {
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

}  // namespace kqv::platform
