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

// Runs the command line as `kqvcfg ARGS...` with input as its standard
// input, catching what it writes to standard output and standard error.
inline CliResult runCli(const std::vector<std::string>& args, const std::string& input = {}) {
    std::vector<const char*> argv{"kqvcfg"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    char* outText = nullptr;
    char* errText = nullptr;
    std::size_t outSize = 0;
    std::size_t errSize = 0;
    std::FILE* out = open_memstream(&outText, &outSize);
    std::FILE* err = open_memstream(&errText, &errSize);
    std::FILE* in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    cli::ScreenOptions screen;
    CliResult r;
    r.status = cli::runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err, screen);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    r.out.assign(outText, outSize);
    r.err.assign(errText, errSize);
    std::free(outText);
    std::free(errText);
    return r;
}

}  // namespace kqv::test
