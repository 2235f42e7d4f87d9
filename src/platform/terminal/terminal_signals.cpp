/*
 * Restores the terminal from signal handlers. install sets handlers for the ending signals,
 * SIGTSTP, SIGCONT and SIGWINCH. arm copies a Restore and sets the armed flag that every handler
 * checks, and leaveTerminal clears that flag so only the first restore writes anything. On a stop
 * the terminal is given back and SIGTSTP is raised again with its default action; on continuing
 * the handler takes the terminal again and writes a byte to the wake descriptor so the screen gets
 * repainted. The setters clear the value the handlers test before changing its partner, so a
 * handler running between the steps never sees a half-set pair.
 */
#include "platform/terminal/terminal_signals.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/kd.h>
#endif

#include <cerrno>
#include <cstring>

namespace kqv::platform::terminal_signals {

void writeAll(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        // An interrupted write sent nothing, so it is tried again with the same text.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // An error or a zero-length write ends the loop, and the rest of the text is not written.
        if (n <= 0) {
            return;
        }
        // A partial write moves past the bytes it sent: 10 of 25 leaves 15 to write.
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

namespace {

// arm copies this only while armed is 0, so no handler reads it half written.
Restore state;
volatile sig_atomic_t armed = 0;
volatile sig_atomic_t shapeChanged = 0;
// While this is -1, no wake byte is written.
int wake = -1;
volatile sig_atomic_t keyboardFd = -1;
volatile sig_atomic_t keptKeyboardMode = 0;
const char* volatile captureLeaveText = nullptr;
const char* volatile captureEnterText = nullptr;

void setKeyboardMode([[maybe_unused]] int mode) {
#ifdef __linux__
    if (keyboardFd >= 0) {
        ::ioctl(keyboardFd, KDSKBMODE, mode);
    }
#endif
}

constexpr int endingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGILL, SIGABRT,
                                 SIGBUS, SIGFPE, SIGSEGV, SIGSYS, SIGXCPU, SIGXFSZ};

void wakeUp() {
    if (wake >= 0) {
        const char b = 0;
        [[maybe_unused]] const ssize_t n = ::write(wake, &b, 1);
    }
}

// Gives the terminal back; returns whether it had been taken.
bool leaveTerminal() {
    if (armed == 0) {
        return false;
    }
    // It is cleared before the writes, so a signal arriving during the restore finds the restore
    // already done.
    armed = 0;
    // The console keyboard first: without it the user could type nothing.
    setKeyboardMode(keptKeyboardMode);
    if (captureLeaveText != nullptr) {
        writeAll(state.outFd, captureLeaveText);
    }
    if (shapeChanged != 0) {
        writeAll(state.outFd, state.shapeReset);
    }
    writeAll(state.outFd, state.leave);
    ::tcsetattr(state.inFd, TCSANOW, &state.original);
    return true;
}

void onEnd(int sig) {
    leaveTerminal();
    // The handler was reset to the default on entry; the signal is blocked
    // until the handler returns and then ends the program as it would have.
    ::raise(sig);
}

void onStop(int) {
    const int savedErrno = errno;
    // Only a terminal that was taken here is taken again after continuing.
    const bool wasArmed = leaveTerminal();
    ::signal(SIGTSTP, SIG_DFL);
    // SIGTSTP is blocked while its own handler runs. Once it is unblocked, the raise below stops
    // the process at once, and execution goes on after the raise when the process is continued.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(SIGTSTP);
    // Continued: take the terminal again.
    struct sigaction sa{};
    // The handler is installed again because SIG_DFL was set above so that the raise could stop
    // the process.
    sa.sa_handler = onStop;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTSTP, &sa, nullptr);
    if (wasArmed) {
        ::tcsetattr(state.inFd, TCSANOW, &state.raw);
#ifdef __linux__
        setKeyboardMode(K_RAW);
#endif
        writeAll(state.outFd, state.enter);
        if (captureEnterText != nullptr) {
            writeAll(state.outFd, captureEnterText);
        }
        // armed is set again only after the terminal has been fully taken again.
        armed = 1;
        wakeUp();
    }
    errno = savedErrno;
}

void onContinue(int) {
    // Stopped by SIGSTOP, which cannot be caught: whoever ran in the
    // meantime may have changed the terminal modes.
    const int savedErrno = errno;
    if (armed != 0) {
        ::tcsetattr(state.inFd, TCSANOW, &state.raw);
        wakeUp();
    }
    errno = savedErrno;
}

void onResize(int) {
    const int savedErrno = errno;
    // This handler only writes the wake byte.
    wakeUp();
    errno = savedErrno;
}

void handle(int sig, void (*handler)(int), int flags) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    // With an empty mask, only the caught signal itself is blocked while its handler runs.
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void install(int wakeFd) {
    wake = wakeFd;
    for (int sig : endingSignals) {
        // SA_RESETHAND makes the raise in onEnd take the default action.
        handle(sig, onEnd, SA_RESETHAND);
    }
    handle(SIGTSTP, onStop, 0);
    // SA_RESTART lets system calls interrupted by these signals go on, since the signals only ask
    // for a repaint.
    handle(SIGCONT, onContinue, SA_RESTART);
    handle(SIGWINCH, onResize, SA_RESTART);
}

void arm(const Restore& r) {
    armed = 0;
    state = r;
    armed = 1;
}

void disarm() {
    // With both cleared, the handlers neither restore the terminal nor write a wake byte.
    armed = 0;
    wake = -1;
}

void noteShapeChanged() { shapeChanged = 1; }

void keyboardRaw(int fd, int keptMode) {
    keyboardFd = -1;
    keptKeyboardMode = keptMode;
    keyboardFd = fd;
}

void captureModes(const char* leave, const char* enter) {
    captureLeaveText = nullptr;
    captureEnterText = enter;
    captureLeaveText = leave;
}

}  // namespace kqv::platform::terminal_signals
