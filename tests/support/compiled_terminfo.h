#pragma once
#include <stdlib.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace kqv::test {

// Terminal descriptions of a test's own, compiled with tic into a directory
// that TERMINFO names while the object lives.
class CompiledTerminfo {
public:
    CompiledTerminfo() {
        if (const char* before = std::getenv("TERMINFO")) {
            before_ = before;
            hadBefore_ = true;
        }
    }
    ~CompiledTerminfo() {
        if (hadBefore_) {
            ::setenv("TERMINFO", before_.c_str(), 1);
        } else {
            ::unsetenv("TERMINFO");
        }
    }
    CompiledTerminfo(const CompiledTerminfo&) = delete;
    CompiledTerminfo& operator=(const CompiledTerminfo&) = delete;

    static bool ticInstalled() { return std::system("command -v tic >/dev/null 2>&1") == 0; }

    // Compiles terminfo source; false when tic refuses it.
    bool compile(const std::string& source) {
        std::ofstream(dir_.file("entries.src")) << source;
        const std::string command =
            "tic -o '" + dir_.path() + "' '" + dir_.file("entries.src") + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            return false;
        }
        ::setenv("TERMINFO", dir_.path().c_str(), 1);
        return true;
    }

private:
    TempDir dir_;
    std::string before_;
    bool hadBefore_ = false;
};

}  // namespace kqv::test
