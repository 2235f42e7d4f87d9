#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "terminal/terminal_console.h"

namespace kqv::test {

// A TerminalConsole whose terminal is a pair of pipes: what it sends is
// read back by drain(), keys are typed with type().
class PipeTerminal {
public:
    terminal::TerminalConsole console;

    bool open(const char* term) {
        terminal::useUtf8Locale();
        if (::pipe(toConsole_) != 0 || ::pipe(fromConsole_) != 0) {
            return false;
        }
        ::fcntl(fromConsole_[0], F_SETFL, O_NONBLOCK);
#ifdef F_SETPIPE_SZ
        ::fcntl(fromConsole_[1], F_SETPIPE_SZ, 1 << 20);
#endif
        in_ = ::fdopen(toConsole_[0], "r");
        out_ = ::fdopen(fromConsole_[1], "w");
        return in_ != nullptr && out_ != nullptr && console.open(in_, out_, term, false);
    }

    ~PipeTerminal() {
        console.close();
        if (in_ != nullptr) {
            std::fclose(in_);
        }
        if (out_ != nullptr) {
            std::fclose(out_);
        }
        ::close(toConsole_[1]);
        ::close(fromConsole_[0]);
    }

    // Everything sent to the terminal since the last call.
    std::string drain() {
        std::string s;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fromConsole_[0], buffer, sizeof buffer)) > 0) {
            s.append(buffer, static_cast<std::size_t>(n));
        }
        return s;
    }

    void type(const std::string& bytes) {
        [[maybe_unused]] const ssize_t n = ::write(toConsole_[1], bytes.data(), bytes.size());
    }

private:
    int toConsole_[2] = {-1, -1};
    int fromConsole_[2] = {-1, -1};
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
};

}  // namespace kqv::test
