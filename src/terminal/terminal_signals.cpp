#include "terminal/terminal_signals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/kd.h>
#endif

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "platform/host/files.h"

namespace kqv::terminal::signals {

void writeAll(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

namespace {

Restore state;
volatile sig_atomic_t armed = 0;
volatile sig_atomic_t shapeChanged = 0;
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

// Signals whose default action does not end the program. Of these, stops,
// continuing and resizes have handlers of their own; the rest (and SIGKILL
// and SIGSTOP, which cannot be caught) are left as they are.
bool endsProgram(int sig) {
    switch (sig) {
        case SIGKILL:
        case SIGSTOP:
        case SIGTSTP:
        case SIGTTIN:
        case SIGTTOU:
        case SIGCONT:
        case SIGCHLD:
        case SIGURG:
        case SIGWINCH: return false;
        default: return true;
    }
}

// Raised by a fault or a failure in the program itself: caught whatever
// the disposition at start, and never held, since a fault that has to wait
// ends the program at once.
bool raisedByFault(int sig) {
    return sig == SIGILL || sig == SIGTRAP || sig == SIGABRT || sig == SIGBUS || sig == SIGFPE || sig == SIGSEGV ||
           sig == SIGSYS;
}

// The handlers' own stack: a stack overflow leaves none to run on.
alignas(16) char handlerStack[64 * 1024];

void handle(int sig, void (*handler)(int), int flags) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    // Another signal waits until the handler is done: a restore is never
    // cut short by a second signal that ends the program half-way.
    sigfillset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
}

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
    platform::removePendingFiles();
    if (leaveTerminal() && state.note[0] != 0) {
        writeAll(STDERR_FILENO, state.note);
        writeAll(STDERR_FILENO, "\n");
    }
    // The handler was reset to the default on entry; the signal is blocked
    // until the handler returns and then ends the program as it would have.
    ::raise(sig);
}

// Sets the terminal's mode, first waiting (stopped, as a background job
// that writes to the terminal is) until the program is in the foreground.
void setModeInForegroundImpl(int fd, const termios& mode) {
    struct sigaction keep {};
    struct sigaction stop {};
    ::sigaction(SIGTTOU, nullptr, &keep);
    // Ignored when the program started: it was meant to go on anywhere.
    stop.sa_handler = keep.sa_handler == SIG_IGN ? SIG_IGN : SIG_DFL;
    ::sigaction(SIGTTOU, &stop, nullptr);
    sigset_t set;
    sigset_t before;
    sigemptyset(&set);
    sigaddset(&set, SIGTTOU);
    ::pthread_sigmask(SIG_UNBLOCK, &set, &before);
    while (::tcsetattr(fd, TCSANOW, &mode) != 0 && errno == EINTR) {
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::sigaction(SIGTTOU, &keep, nullptr);
}

void onStop(int sig) {
    const int savedErrno = errno;
    const bool wasArmed = leaveTerminal();
    ::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    // Continued: take the terminal again, once in the foreground.
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    handle(sig, onStop, 0);
    if (wasArmed) {
        setModeInForegroundImpl(state.inFd, state.raw);
#ifdef __linux__
        setKeyboardMode(K_RAW);
#endif
        writeAll(state.outFd, state.enter);
        if (captureEnterText != nullptr) {
            writeAll(state.outFd, captureEnterText);
        }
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
    wakeUp();
    errno = savedErrno;
}

}  // namespace

SignalsHeld::SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (raisedByFault(sig)) {
            sigdelset(&all, sig);
        }
    }
    ::pthread_sigmask(SIG_BLOCK, &all, &before_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

void install(int wakeFd) {
    wake = wakeFd;
    stack_t stack{};
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof handlerStack;
    ::sigaltstack(&stack, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (!endsProgram(sig)) {
            continue;
        }
        struct sigaction now{};
        if (::sigaction(sig, nullptr, &now) != 0) {
            continue;  // a number that is no signal, or one the C library keeps
        }
        if (now.sa_handler != SIG_DFL && !raisedByFault(sig)) {
            continue;  // ignored at start (nohup, a background job), or someone's own: stays so
        }
        handle(sig, onEnd, SA_RESETHAND | SA_ONSTACK);
    }
    for (const int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        struct sigaction now {};
        // A job-control stop that was ignored at start stays ignored.
        if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
            handle(sig, onStop, 0);
        }
    }
    handle(SIGCONT, onContinue, SA_RESTART);
    handle(SIGWINCH, onResize, SA_RESTART);
}

void arm(const Restore& r) {
    // The handlers see the old state or the new one, never a mixture, and
    // are never without one.
    SignalsHeld hold;
    state = r;
    armed = 1;
}

void disarm() {
    armed = 0;
    wake = -1;
}

void setModeInForeground(int fd, const termios& mode) { setModeInForegroundImpl(fd, mode); }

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

}  // namespace kqv::terminal::signals
