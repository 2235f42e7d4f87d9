// A signal that ends the program, on a pseudo-terminal: the handlers give
// back the terminal modes the program found, and pop every kitty keyboard
// mode the program pushed, also in the middle of a break-key capture.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "terminal/terminal_console.h"
#include "terminal/terminal_mouse.h"
#include "terminal/terminal_scan_codes.h"
#include "terminal/terminal_signals.h"

namespace kqv::test {
namespace {

#define CSI "\x1b["

struct Ended {
    int signal = 0;
    std::string output;  // everything the child sent to the terminal
    termios before{};    // the terminal's modes before the child ran
    termios after{};     // and after it ended
};

// Runs body(master, slave) in a child on a new pseudo-terminal. The child
// ends by a signal raised while it has SIGTERM at its default action; when
// it stops, it is continued.
template <typename Body>
Ended onPty(Body body) {
    Ended e;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return e;
    }
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0 || ::tcgetattr(slave, &e.before) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return e;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGTERM, SIG_DFL);  // whatever an earlier test left
        body(master, slave);
        ::_exit(0);
    }
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    int status = 0;
    for (;;) {
        pollfd fd{master, POLLIN, 0};
        ::poll(&fd, 1, 20);
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(master, buffer, sizeof buffer)) > 0) {
            e.output.append(buffer, static_cast<std::size_t>(n));
        }
        if (::waitpid(child, &status, WNOHANG | WUNTRACED) == child) {
            if (!WIFSTOPPED(status)) {
                break;
            }
            ::kill(child, SIGCONT);  // suspended: brought back, as by fg
        }
    }
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(master, buffer, sizeof buffer)) > 0) {
        e.output.append(buffer, static_cast<std::size_t>(n));
    }
    e.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    ::tcgetattr(slave, &e.after);
    ::close(slave);
    ::close(master);
    return e;
}

void expectSameModes(const termios& a, const termios& b) {
    EXPECT_EQ(a.c_iflag, b.c_iflag);
    EXPECT_EQ(a.c_oflag, b.c_oflag);
    EXPECT_EQ(a.c_lflag, b.c_lflag);
    EXPECT_EQ(std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc), 0);
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(SignalRestoreTest, TheHandlerGivesBackTheModesFound) {
    const Ended e = onPty([](int, int slave) {
        namespace signals = terminal::signals;
        signals::install(-1);
        signals::Restore r;
        r.inFd = slave;
        r.outFd = slave;
        ::tcgetattr(slave, &r.original);
        r.raw = r.original;
        ::cfmakeraw(&r.raw);
        ::tcsetattr(slave, TCSANOW, &r.raw);
        r.leave = "LEFT";
        signals::arm(r);
        ::raise(SIGTERM);
        ::_exit(99);
    });
    EXPECT_EQ(e.signal, SIGTERM);
    EXPECT_EQ(e.output, "LEFT");
    expectSameModes(e.after, e.before);
}

// Ended during a capture: the capture's flags and the whole run's mode are
// both popped, the capture's first, before the alternate screen is left.
TEST(SignalRestoreTest, EndedInAKittyCaptureBothModesArePopped) {
    const Ended e = onPty([](int master, int slave) {
        terminal::useUtf8Locale();
        std::FILE* in = ::fdopen(::dup(slave), "r");
        std::FILE* out = ::fdopen(::dup(slave), "w");
        terminal::TerminalConsole console;
        if (!console.open(in, out, "xterm-256color", true)) {
            ::_exit(3);
        }
        const char answer[] = CSI "?0u" CSI "?62;22c";
        [[maybe_unused]] const ssize_t n = ::write(master, answer, sizeof answer - 1);
        console.chooseScanSource(nullptr, 5000);
        if (console.scanSource() != terminal::TerminalConsole::ScanSource::kitty) {
            ::_exit(4);
        }
        terminal::TerminalScanCodes source(console);
        source.install();
        ::raise(SIGTERM);
        ::_exit(5);
    });
    ASSERT_EQ(e.signal, SIGTERM) << e.output;
    const auto pushed = e.output.rfind(CSI ">11u");
    ASSERT_NE(pushed, std::string::npos) << e.output;
    ASSERT_LT(e.output.find(CSI ">1u"), pushed);
    const std::string end = e.output.substr(pushed);
    EXPECT_EQ(count(end, CSI "<u"), 2) << end;
    const auto leftScreen = end.find(CSI "?1049l");
    ASSERT_NE(leftScreen, std::string::npos) << end;
    EXPECT_LT(end.rfind(CSI "<u"), leftScreen);
    // The keypad and Alt modes of the start are given back too.
    EXPECT_NE(end.find(CSI "?1l\x1b>"), std::string::npos) << end;
    EXPECT_NE(end.find(CSI "?1036r"), std::string::npos) << end;
    expectSameModes(e.after, e.before);
}

// Mouse reporting is off whenever the terminal is given back: on suspend
// (and on again after continuing) and on an ending signal.
TEST(SignalRestoreTest, MouseReportingOffOnSuspendAndEnd) {
    const Ended e = onPty([](int, int slave) {
        terminal::useUtf8Locale();
        std::FILE* in = ::fdopen(::dup(slave), "r");
        std::FILE* out = ::fdopen(::dup(slave), "w");
        terminal::TerminalConsole console;
        if (!console.open(in, out, "xterm-256color", true)) {
            ::_exit(3);
        }
        ::raise(SIGTSTP);
        ::raise(SIGTERM);
        ::_exit(5);
    });
    ASSERT_EQ(e.signal, SIGTERM) << e.output;
    const std::string on = terminal::mouseOn;
    const std::string off = terminal::mouseOff;
    EXPECT_EQ(count(e.output, on), 2) << e.output;
    EXPECT_EQ(count(e.output, off), 2) << e.output;
    // On, off (stopped), on (continued), off (ended), then the screen left.
    const auto firstOff = e.output.find(off);
    const auto secondOn = e.output.find(on, e.output.find(on) + 1);
    const auto lastOff = e.output.rfind(off);
    EXPECT_LT(e.output.find(on), firstOff);
    EXPECT_LT(firstOff, secondOn);
    EXPECT_LT(secondOn, lastOff);
    EXPECT_LT(lastOff, e.output.rfind(CSI "?1049l"));
    expectSameModes(e.after, e.before);
}

}  // namespace
}  // namespace kqv::test
