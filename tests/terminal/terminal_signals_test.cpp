// The signal handlers of the real terminal backend, each case in a child
// process of its own: which signals restore the terminal before they end
// the program, and that a stack overflow still does.
#include "terminal/terminal_signals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/files.h"
#include "support/child_process.h"
#include "support/held_save.h"
#include "support/temp_dir.h"

namespace kqv::test {
namespace {

namespace signals = terminal::signals;

struct Ended {
    bool bySignal = false;
    int signal = 0;
    int status = -1;
    std::string terminal;  // what the handlers wrote to the terminal
    std::string error;     // and to standard error
};

std::string readAll(int fd) {
    std::string s;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        s.append(buffer, static_cast<std::size_t>(n));
    }
    return s;
}

// Runs body in a child whose handlers are installed and armed to write
// "LEFT" to the terminal and "NOTE" to standard error.
template <typename Body>
Ended inChild(Body body) {
    int terminal[2];
    int error[2];
    if (::pipe(terminal) != 0 || ::pipe(error) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(error[1], STDERR_FILENO);
        ::close(terminal[0]);
        ::close(error[0]);
        body([&terminal] {
            signals::install(-1);
            signals::Restore r;
            r.outFd = terminal[1];
            r.leave = "LEFT";
            r.note = "NOTE";
            signals::arm(r);
        });
        ::_exit(0);
    }
    ::close(terminal[1]);
    ::close(error[1]);
    Ended e;
    e.terminal = readAll(terminal[0]);
    e.error = readAll(error[0]);
    ::close(terminal[0]);
    ::close(error[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    e.bySignal = WIFSIGNALED(status);
    e.signal = e.bySignal ? WTERMSIG(status) : 0;
    e.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return e;
}

TEST(TerminalSignalsTest, EverySignalThatEndsTheProgramRestoresFirst) {
    for (const int sig : {SIGHUP, SIGINT, SIGTERM, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE, SIGIO,
                          SIGTRAP, SIGXCPU, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX}) {
        SCOPED_TRACE(sig);
        const Ended e = inChild([sig](auto takeTerminal) {
            takeTerminal();
            ::raise(sig);
            ::_exit(99);
        });
        EXPECT_TRUE(e.bySignal);
        EXPECT_EQ(e.signal, sig);
        EXPECT_EQ(e.terminal, "LEFT");
        EXPECT_EQ(e.error, "NOTE\n");
    }
}

// A signal ignored when the program starts (nohup, a job in the
// background) stays ignored, one with a handler keeps it; one a fault
// raises is caught all the same.
TEST(TerminalSignalsTest, IgnoredOrHandledAtStartStaysSo) {
    const Ended ignored = inChild([](auto takeTerminal) {
        ::signal(SIGUSR1, SIG_IGN);
        takeTerminal();
        ::raise(SIGUSR1);
        ::_exit(7);
    });
    EXPECT_FALSE(ignored.bySignal);
    EXPECT_EQ(ignored.status, 7);
    EXPECT_EQ(ignored.terminal, "");

    const Ended handled = inChild([](auto takeTerminal) {
        ::signal(SIGUSR2, [](int) { ::_exit(8); });
        takeTerminal();
        ::raise(SIGUSR2);
        ::_exit(7);
    });
    EXPECT_EQ(handled.status, 8);
    EXPECT_EQ(handled.terminal, "");

    const Ended fault = inChild([](auto takeTerminal) {
        ::signal(SIGBUS, SIG_IGN);
        takeTerminal();
        ::raise(SIGBUS);
        ::_exit(7);
    });
    EXPECT_EQ(fault.signal, SIGBUS);
    EXPECT_EQ(fault.terminal, "LEFT");
}

volatile bool keepRecursing = true;

[[gnu::noinline]] int recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    const int below = keepRecursing ? recurse(depth + 1) : 0;
    return below + frame[0];
}

// With no stack left, the handler runs on a stack of its own.
TEST(TerminalSignalsTest, StackOverflowStillRestores) {
    const Ended e = inChild([](auto takeTerminal) {
        takeTerminal();
        ::_exit(recurse(0));
    });
    EXPECT_EQ(e.signal, SIGSEGV);
    EXPECT_EQ(e.terminal, "LEFT");
}

// A save held between its flush and its rename when a hang-up or a kill
// ends the program: the handlers remove the new file, and the old one stays.
TEST(TerminalSignalsTest, EndingDuringASaveLeavesNoNewFile) {
    for (const int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        const std::string path = dir.file("KQV.CFG");
        writeBytes(path, Bytes(158, 0x11));
        ASSERT_EQ(::pipe(heldSavePipe), 0);
        int terminal[2];
        ASSERT_EQ(::pipe(terminal), 0);
        const pid_t child = startChild([&] {
            signals::install(-1);
            signals::Restore r;
            r.outFd = terminal[1];
            r.leave = "LEFT";
            signals::arm(r);
            holdSaves();
            platform::Files& files = platform::posixFiles();
            platform::FileHandle h = platform::noFile;
            const Bytes fresh(158, 0x22);
            if (!files.create(path.c_str(), h) || files.write(h, fresh.data(), 158) != 158) {
                return 1;
            }
            files.commit(h);
            return 2;
        });
        ::close(terminal[1]);
        ASSERT_TRUE(awaitByte(heldSavePipe[0], 10000)) << "the save never reached its flush";
        ::kill(child, sig);
        EXPECT_EQ(waitForChild(child), 128 + sig);
        char left[8] = {};
        EXPECT_EQ(::read(terminal[0], left, sizeof left), 4);
        EXPECT_STREQ(left, "LEFT");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"KQV.CFG"});
        EXPECT_EQ(readBytes(path), Bytes(158, 0x11));
        for (int fd : {heldSavePipe[0], heldSavePipe[1], terminal[0]}) {
            ::close(fd);
        }
    }
}

}  // namespace
}  // namespace kqv::test
