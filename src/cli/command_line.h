#pragma once
#include <cstdio>

namespace kqv::cli {

// What the full-screen program starts with: a configuration file loaded as
// the Load window would, and the executable the "Modify KQV.EXE" window
// offers. nullptr where the command line gives none.
struct ScreenOptions {
    const char* file = nullptr;
    const char* exe = nullptr;
    bool mouse = true;  // false: --no-mouse, reporting left off
};

// Status of a command: done, a file or value refused, a usage error.
// diff also ends with statusRefused when the files differ.
constexpr int statusDone = 0;
constexpr int statusRefused = 1;
constexpr int statusUsage = 2;
// A dry run with --exit-code that would change a file.
constexpr int statusWouldChange = 3;
// Files were changed, but the report of it could not be written.
constexpr int statusUnreported = 74;
// The only failures were files another writer held: try again.
constexpr int statusBusy = 75;
// Not a command: the full-screen program runs with the options found.
constexpr int runFullScreen = -1;

// Runs the command argv names, reading "-" from in, writing data to out
// and messages to err, and returns its status; or returns runFullScreen.
int runCommandLine(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err,
                   ScreenOptions& screen);
// The same on standard input.
int runCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err, ScreenOptions& screen);

}  // namespace kqv::cli
