// Runs a full-screen program on a pseudo-terminal of 80x25, as a terminal
// would, and measures what a user waits for and what the program holds:
// the time from the start to the last byte of its first screen, and the
// peak resident set of the program.
//
//   kqv_first_frame MARKER QUIT -- PROGRAM [ARGUMENT...]
//
// The first screen is complete once MARKER has been written and nothing
// more comes for a while; the time is that of its last byte. Then QUIT (C
// escapes \e, \r, \n) is typed and the program's end awaited. The terminal
// answers a device-attributes request, as terminal emulators do (a program
// may wait for that answer). The peak resident set is the kernel's
// high-water mark of the program's own memory (VmHWM), read while it runs:
// the rusage of a child also counts the pages of the process it was forked
// from, before its exec. Prints one line:
//
//   first_frame_us=N peak_rss_kib=N bytes=N status=N
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int quietMs = 300;     // no output for this long: the frame is done
constexpr int giveUpMs = 10000;  // no frame, or no end, within this long

std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            switch (text[++i]) {
                case 'e': out += '\x1b'; continue;
                case 'r': out += '\r'; continue;
                case 'n': out += '\n'; continue;
                default: break;
            }
        }
        out += text[i];
    }
    return out;
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The high-water mark of the process's resident set, in KiB; 0 once it has
// ended.
long residentPeak(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    std::FILE* f = std::fopen(path, "r");
    if (f == nullptr) {
        return 0;
    }
    long kib = 0;
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
        }
    }
    std::fclose(f);
    return kib;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::string_view(argv[3]) != "--") {
        std::fprintf(stderr, "usage: %s MARKER QUIT -- PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const std::string marker = argv[1];
    const std::string quit = unescape(argv[2]);

    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    const Clock::time_point start = Clock::now();
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (child == 0) {
        ::execvp(argv[4], argv + 4);
        std::perror(argv[4]);
        std::_Exit(127);
    }

    std::string output;
    std::size_t answeredUpTo = 0;
    Clock::time_point lastByte = start;
    bool seen = false;
    bool quitSent = false;
    long long frameUs = -1;
    long peakKib = 0;
    for (;;) {
        if (const long kib = residentPeak(child); kib > peakKib) {
            peakKib = kib;
        }
        pollfd p{master, POLLIN, 0};
        const int timeout = seen && !quitSent ? quietMs : giveUpMs;
        const int ready = ::poll(&p, 1, timeout);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            if (!seen || quitSent) {
                std::fprintf(stderr, "%s: %s\n", argv[4], seen ? "did not end" : "drew no first screen");
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
                return 1;
            }
            frameUs = std::chrono::duration_cast<std::chrono::microseconds>(lastByte - start).count();
            writeAll(master, quit);
            quitSent = true;
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) {
            break;  // EIO: the program has ended and closed the terminal
        }
        if (!quitSent) {
            lastByte = Clock::now();
            output.append(buffer, static_cast<std::size_t>(n));
            // A device-attributes request (ESC [ c or ESC [ 0 c): a VT220.
            for (std::size_t at; (at = output.find("\x1b[", answeredUpTo)) != std::string::npos;) {
                const std::size_t end = output.find_first_not_of("0", at + 2);
                if (end == std::string::npos) {
                    break;
                }
                if (output[end] == 'c') {
                    writeAll(master, "\x1b[?62;22c");
                }
                answeredUpTo = at + 2;
            }
            seen = seen || output.find(marker) != std::string::npos;
        }
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        std::perror("waitpid");
        return 1;
    }
    if (frameUs < 0) {
        std::fprintf(stderr, "%s: ended before its first screen was complete\n", argv[4]);
        return 1;
    }
    std::printf("first_frame_us=%lld peak_rss_kib=%ld bytes=%zu status=%d\n", frameUs, peakKib,
                output.size(), WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
