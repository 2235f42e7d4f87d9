#pragma once
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace kqv::test {

struct CliResult {
    int status = 0;
    std::string out;
    std::string err;
};

// Everything written to a temporary file, which is then closed.
inline std::string contentsOf(std::FILE* f) {
    std::string text;
    std::fflush(f);
    std::rewind(f);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
        text.append(buffer, n);
    }
    std::fclose(f);
    return text;
}

// Runs the command line as `kqvcfg ARGS...` with input as its standard
// input, catching what it writes to standard output and standard error.
inline CliResult runCli(const std::vector<std::string>& args, const std::string& input = {}) {
    std::vector<const char*> argv{"kqvcfg"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::FILE* in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    cli::ScreenOptions screen;
    CliResult r;
    r.status = cli::runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err, screen);
    std::fclose(in);
    r.out = contentsOf(out);
    r.err = contentsOf(err);
    return r;
}

}  // namespace kqv::test
