// The real terminal backend on a pseudo-terminal, where terminal modes and
// sizes are real: 80x24 leaves the title row out, the modes are raw while
// the program runs and come back as they were, and a capture's scan codes
// leave nothing behind.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "support/compiled_terminfo.h"
#include "terminal/terminal_console.h"
#include "terminal/terminal_scan_codes.h"

namespace kqv::test {
namespace {

// A pseudo-terminal of the given size whose output is collected by a
// thread, so that the program's writes never wait.
class PtyTerminal {
public:
    terminal::TerminalConsole console;

    bool open(int cols, int rows, const char* term = "xterm-256color") {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            return false;
        }
        const char* name = ::ptsname(master_);
        if (name == nullptr) {
            return false;
        }
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master_, TIOCSWINSZ, &ws);
        slave_ = ::open(name, O_RDWR | O_NOCTTY);
        if (slave_ < 0 || ::tcgetattr(slave_, &before_) != 0) {
            return false;
        }
        reader_ = std::thread([this] { collect(); });
        in_ = ::fdopen(::dup(slave_), "r");
        out_ = ::fdopen(::dup(slave_), "w");
        terminal::useUtf8Locale();
        return in_ != nullptr && out_ != nullptr && console.open(in_, out_, term, false);
    }

    ~PtyTerminal() {
        console.close();
        stop_ = true;
        if (reader_.joinable()) {
            reader_.join();
        }
        for (std::FILE* f : {in_, out_}) {
            if (f != nullptr) {
                std::fclose(f);
            }
        }
        ::close(slave_);
        ::close(master_);
    }

    void type(const std::string& bytes) { [[maybe_unused]] auto n = ::write(master_, bytes.data(), bytes.size()); }

    // What the program has written so far, once the reader has caught up
    // (nothing new for a moment; at most two seconds).
    std::string output() {
        std::size_t seen = 0;
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard<std::mutex> lock(mutex_);
            if (!output_.empty() && output_.size() == seen) {
                break;
            }
            seen = output_.size();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        return output_;
    }

    termios modes() const {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }
    const termios& modesBefore() const { return before_; }

private:
    void collect() {
        char buffer[4096];
        while (!stop_) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, 20) > 0) {
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n > 0) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    output_.append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
    }

    int master_ = -1;
    int slave_ = -1;
    termios before_{};
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string output_;
};

using Frame = std::array<std::uint8_t, platform::videoBytes>;

Frame filledFrame() {
    Frame f{};
    for (int i = 0; i < platform::screenCols * platform::screenRows; ++i) {
        f[i * 2] = static_cast<std::uint8_t>(i / 80 == 24 ? 'T' : 'x');
        f[i * 2 + 1] = 0x07;
    }
    return f;
}

TEST(PtyTerminalTest, At80x24TheTitleRowIsNeverDrawn) {
    PtyTerminal t;
    ASSERT_TRUE(t.open(80, 24));
    const Frame f = filledFrame();
    t.console.present(f.data(), {24, 5, 0x0607});  // the cursor in the missing row: hidden
    const std::string out = t.output();
    EXPECT_NE(out.find("xxxxxxxx"), std::string::npos);
    EXPECT_EQ(out.find('T'), std::string::npos);
    EXPECT_EQ(out.find("\x1b[25;"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[?25h"), std::string::npos);  // never shown

    PtyTerminal full;
    ASSERT_TRUE(full.open(80, 25));
    full.console.present(f.data(), {24, 5, 0x0607});
    EXPECT_NE(full.output().find("TTTTTTTT"), std::string::npos);
}

// Follows the cursor of a 24-row terminal with automatic margins and no
// newline glitch through what the program sends (the sequences of the
// entry below), and counts what would scroll it: a character written in
// the last column of the last row, or a line feed on the last row.
int scrollsOf24Rows(const std::string& out) {
    int row = 0;
    int col = 0;
    int scrolls = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (b == 0x1B && i + 1 < out.size() && out[i + 1] == '[') {
            std::size_t j = i + 2;
            int params[2] = {0, 0};
            int n = 0;
            while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';' || out[j] == '?')) {
                if (out[j] == ';') {
                    n = n < 1 ? n + 1 : n;
                } else if (out[j] != '?') {
                    params[n] = params[n] * 10 + (out[j] - '0');
                }
                ++j;
            }
            if (j < out.size() && out[j] == 'H') {
                row = params[0] > 0 ? params[0] - 1 : 0;
                col = params[1] > 0 ? params[1] - 1 : 0;
            }
            i = j;
        } else if (b == 0x1B) {
            ++i;
        } else if (b == '\r') {
            col = 0;
        } else if (b == '\n') {
            scrolls += row == 23 ? 1 : 0;
            row = row < 23 ? row + 1 : row;
        } else if (b == '\b') {
            col = col > 0 ? col - 1 : 0;
        } else if ((b >= 0x20 && b < 0x7F) || b >= 0xC0) {  // a character: ASCII or a UTF-8 lead byte
            if (row == 23 && col == 79) {
                ++scrolls;
            }
            if (++col == 80) {
                col = 0;
                row = row < 23 ? row + 1 : row;
            }
        }
    }
    return scrolls;
}

TEST(PtyTerminalTest, At80x24AutomaticMarginsWithoutXenlNeverScroll) {
    if (!CompiledTerminfo::ticInstalled()) {
        GTEST_SKIP() << "tic is not installed";
    }
    CompiledTerminfo entries;
    ASSERT_TRUE(entries.compile(
        "kqvnoxenl|automatic margins without the newline glitch,\n"
        "\tam, cols#80, lines#24, colors#8, pairs#64,\n"
        "\tbel=^G, clear=\\E[H\\E[J, cr=\\r, cub1=^H, cud1=\\n, cup=\\E[%i%p1%d;%p2%dH, ed=\\E[J,"
        " el=\\E[K, home=\\E[H, ind=\\n,\n"
        "\tsgr0=\\E[m, bold=\\E[1m, rev=\\E[7m, smso=\\E[7m, rmso=\\E[m, civis=\\E[?25l,"
        " cnorm=\\E[?25h, smcup=\\E[?1049h, rmcup=\\E[?1049l,\n"
        "\tsetaf=\\E[3%p1%dm, setab=\\E[4%p1%dm, op=\\E[39;49m,\n"));
    PtyTerminal t;
    ASSERT_TRUE(t.open(80, 24, "kqvnoxenl"));
    Frame f = filledFrame();
    t.console.present(f.data(), {25, 0, 0x0607});
    // A change in the last row, the bottom-right cell included.
    for (int col = 70; col < 80; ++col) {
        f[(23 * 80 + col) * 2] = 'y';
        f[(23 * 80 + col) * 2 + 1] = 0x1E;
    }
    t.console.present(f.data(), {25, 0, 0x0607});
    const std::string out = t.output();
    EXPECT_NE(out.find("yyyyyyyyy"), std::string::npos);  // the rest of the row is drawn
    EXPECT_EQ(scrollsOf24Rows(out), 0) << out;
}

TEST(PtyTerminalTest, ModesRawWhileOpenAndAsTheyWereAfter) {
    PtyTerminal t;
    ASSERT_TRUE(t.open(80, 25));
    const termios open = t.modes();
    EXPECT_EQ(open.c_lflag & (ICANON | ISIG | ECHO), 0u);
    EXPECT_EQ(open.c_iflag & (IXON | ICRNL), 0u);

    // A capture on a real terminal: Ctrl+F5 synthesised, the rest dropped.
    t.console.chooseScanSource(nullptr, 0);
    terminal::TerminalScanCodes source(t.console);
    source.install();
    t.type("\x1b[15;5~\x1b[B");
    std::uint8_t bytes[4];
    for (auto& b : bytes) {
        b = source.nextByte();
    }
    EXPECT_EQ(bytes[0], 0x1D);
    EXPECT_EQ(bytes[1], 0x3F);
    EXPECT_EQ(bytes[2], 0xBF);
    EXPECT_EQ(bytes[3], 0x9D);
    source.restore();
    t.type("\x03");  // Ctrl+C is a key, not a signal
    EXPECT_EQ(t.console.readKey(), 0x0003);

    t.console.close();
    const termios after = t.modes();
    EXPECT_EQ(after.c_lflag, t.modesBefore().c_lflag);
    EXPECT_EQ(after.c_iflag, t.modesBefore().c_iflag);
    EXPECT_EQ(after.c_oflag, t.modesBefore().c_oflag);
}

}  // namespace
}  // namespace kqv::test
