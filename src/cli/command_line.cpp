/*
 * Turns argv into either a command run or the options of the full-screen program. run looks up
 * only the first word in the command table. When it names no command, the words are parsed against
 * the screen options and then checked: a word that looks like a command gets a suggestion, at most
 * one file is allowed, and "-" is refused. screen is then filled and runFullScreen returned. When
 * it names a command, the remaining words are parsed against that command's options and the
 * operand count is checked. startCommand then resets the per-command state and the handler runs.
 * Every status except runFullScreen passes through finished.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli_io.h"
#include "cli/commands/commands.h"
#include "cli/quoted_name.h"
#include "platform/host/files.h"

namespace kqv::cli {

namespace {

// KQV_VERSION is the project's version; KQV_COMMIT, when built from a
// clone, the commit (cmake/Version.cmake).
#ifdef KQV_COMMIT
constexpr char versionText[] = "kqvcfg " KQV_VERSION " (commit " KQV_COMMIT ")\n";
#else
constexpr char versionText[] = "kqvcfg " KQV_VERSION "\n";
#endif

// A word that is no file: no such file exists and it has neither a dot nor
// a directory separator, as "KQV.CFG" or "./show" have.
bool looksLikeCommand(std::string_view word) {
    // A dot, a slash or a leading hyphen marks a file name or an option, so "KQV.CFG", "./show"
    // and "-n" are never taken as commands.
    if (word.find_first_of("./") != std::string_view::npos || word.starts_with("-")) {
        return false;
    }
    // resolve fills path, but only its success and info.kind decide the answer: a word counts as a
    // command when resolve fails or reports it missing.
    static char path[platform::pathCapacity];
    platform::FileInfo info;
    const std::string name(word);
    return !platform::files().resolve(name.c_str(), path, sizeof path, info) ||
           info.kind == platform::NodeKind::missing;
}

// The edits (a character added, left out, changed, or two neighbours
// swapped) that make one word the other.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // d[i][j] holds the edits needed to turn the first i characters of a into the first j of b,
    // and row or column zero costs i + j. Example: "sett" to "set" is 1, a removal.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        for (std::size_t j = 0; j <= b.size(); ++j) {
            if (i == 0 || j == 0) {
                d[i][j] = i + j;
                continue;
            }
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1] ? 1u : 0u)});
            // Two neighbours swapped count as one edit, so "shwo" to "show" is 1 rather than 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

std::string unknownCommand(std::string_view word) {
    std::string text = "unknown command '" + escapedText(word) + "'";
    const Command* nearest = nullptr;
    std::size_t best = 3;  // more edits than two suggest nothing
    for (const Command& command : commandTable()) {
        const std::size_t d = editDistance(word, command.name);
        // The comparison is strict, so when two commands are equally near, the earlier one in
        // table order wins. For example, "chek" is one insertion from "check".
        if (d < best) {
            best = d;
            nearest = &command;
        }
    }
    if (nearest != nullptr) {
        text += "; did you mean '" + std::string(nearest->name) + "'?";
    }
    return text;
}

const Command* findCommand(std::string_view name) {
    for (const Command& command : commandTable()) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

void printHelp(std::FILE* out) {
    std::fputs("Usage: kqvcfg [--exe PATH] [--no-mouse] [FILE]\n"
               "       kqvcfg COMMAND [OPTION]... ARGUMENT...\n"
               "\n"
               "Without a command, kqvcfg runs full-screen. FILE is loaded at start as the\n"
               "Load window loads it, or, when it is an executable, its record is opened and\n"
               "it becomes the executable \"Modify KQV.EXE\" offers; --exe names that\n"
               "executable. Where the terminal reports the mouse, clicks and the wheel work\n"
               "beside the keys; --no-mouse leaves the mouse to the terminal.\n"
               "\n"
               "Commands:\n",
               out);
    for (const Command& command : commandTable()) {
        std::string summary = command.summary;
        // After each newline, 27 blanks are inserted (two for the indent, 24 for the synopsis
        // column, one for the gap), so continuation lines sit under the summary's first line. ++nl
        // then steps past the newline just handled.
        for (std::size_t nl = 0; (nl = summary.find('\n', nl)) != std::string::npos; ++nl) {
            summary.insert(nl + 1, std::string(27, ' '));
        }
        // A synopsis too long for its column has a line of its own.
        if (std::strlen(command.synopsis) > 24) {
            // %27s with an empty string prints the 27 blanks that indent the summary.
            std::fprintf(out, "  %s\n%27s%s\n", command.synopsis, "", summary.c_str());
        } else {
            std::fprintf(out, "  %-24s %s\n", command.synopsis, summary.c_str());
        }
    }
    std::fputs("  --help, --version\n"
               "\n"
               "FILE, A and B are configuration files or executables that hold the record.\n"
               "A - reads the file from standard input, and OUT - writes the 158 bytes to\n"
               "standard output. -- ends the options. An executable is written only after\n"
               "its CRC check, in place, keeping its date and time (tools that compare\n"
               "times miss the change; --touch gives it the time of the change). A\n"
               "configuration file is replaced whole, keeping what follows its record.\n"
               "Nothing is written when the file already holds the same bytes, and no\n"
               "record whose checksum does not match its contents is written or copied\n"
               "(apply a sound record to repair it). -n, --dry-run checks and prints\n"
               "what would change, as diff does, and writes nothing; --exit-code makes a\n"
               "dry run that would change a file exit 3. --json prints one object per\n"
               "file, failed or not: {\"format\": 1, \"file\": F, \"changed\": ...,\n"
               "\"changes\": {...}, \"warning\": ..., \"error\": null or {\"kind\": K,\n"
               "\"message\": M}}.\n"
               "\n"
               "Values are those `show` prints: labels match without regard to case,\n"
               "numbers are hex with 0x (0x1F; 1Fh and digits with a letter A-F also\n"
               "do; 17 is refused, as it could be decimal), blanks around a value are\n"
               "ignored, a value in double quotes is taken as it stands, and a name may\n"
               "be given once per call. set - also takes the JSON document show --json\n"
               "prints, or its settings object alone.\n"
               "\n"
               "Exit status: 0 done; 1 a file or value refused (nothing written to that\n"
               "file) or an output that could not be written; 2 usage error; 3 a dry run\n"
               "with --exit-code that would change a file; 74 files were changed but the\n"
               "report could not be written; 75 the only failures were files another\n"
               "writer held (try again). diff: 0 same, 1 differ, 2 trouble (a damaged\n"
               "record included).\n"
               "\n"
               "Example:\n"
               "  kqvcfg show KQV.CFG\n"
               "  kqvcfg set KQV.CFG default-radix=16 colour.cs-ip-bar=0x1F key.run=F9\n"
               "  kqvcfg show --json KQV.CFG | kqvcfg set OTHER.CFG -\n"
               "  kqvcfg apply KQV.CFG KQV.EXE ../other/KQV.EXE\n",
               out);
}

// Parses the arguments of a command or of the full-screen program: the
// status when they end the run (help, version, a usage error), else
// runFullScreen.
constexpr Option screenOptions[] = {{"--exe", "PATH"}, {"--no-mouse", nullptr}};

// Help and version print to out and end with statusDone, and a usage problem goes through c.usage.
// runFullScreen here only means the arguments parsed, and both callers continue on it.
int parse(const Context& c, std::span<const char* const> args, std::span<const Option> options,
          Invocation& into) {
    std::string problem;
    switch (parseArguments(args, options, into, problem)) {
        case Parsed::help:
            printHelp(c.out);
            return statusDone;
        case Parsed::version:
            std::fputs(versionText, c.out);
            return statusDone;
        case Parsed::usage:
            return c.usage(problem);
        case Parsed::arguments:
            break;
    }
    return runFullScreen;
}

// A command's status once its output is out: a failed write on standard
// output or standard error (a full disk, a closed pipe) is a failure.
int finished(const Context& c, int status) {
    if (std::fflush(c.out) != 0 || std::ferror(c.out) != 0) {
        // errno is saved at once, before fprintf can change it.
        const int cause = errno;
        // Once a file has been changed, the run ends with statusUnreported (74) whatever the
        // command returned, so a script learns that something was written.
        if (anyFileChanged()) {
            std::fprintf(c.err, "kqvcfg: write error on standard output (%s); files were changed, but not all of "
                                "that could be reported\n", std::strerror(cause));
            std::fflush(c.err);
            return statusUnreported;
        }
        std::fprintf(c.err, "kqvcfg: write error on standard output (%s)\n", std::strerror(cause));
        std::fflush(c.err);
        // A failure status the command already set is kept; only statusDone becomes statusRefused
        // (1).
        return status == statusDone ? statusRefused : status;
    }
    // When err itself cannot be flushed, the status still changes, but there is nowhere left to
    // print a message.
    if (std::fflush(c.err) != 0 || std::ferror(c.err) != 0) {
        return status == statusDone ? statusRefused : status;
    }
    return status;
}

int run(const Context& c, int argc, const char* const* argv, ScreenOptions& screen) {
    // argv[0], the program's name, is skipped.
    const std::span<const char* const> args(argv + 1, argv + argc);
    Invocation invocation;
    const Command* command = args.empty() ? nullptr : findCommand(args[0]);
    if (command == nullptr) {
        if (const int status = parse(c, args, screenOptions, invocation); status != runFullScreen) {
            return status;
        }
        // This check runs after parsing, so help, version or a bad option is handled before the
        // unknown-command message.
        if (!args.empty() && looksLikeCommand(args[0])) {
            return c.usage(unknownCommand(args[0]));
        }
        if (invocation.operands.size() > 1) {
            return c.usage("more than one file to load");
        }
        if (!invocation.operands.empty() && isStandardStream(invocation.operands[0])) {
            return c.usage("the full-screen program reads its keys from standard input, not a file");
        }
        screen.exe = invocation.value("--exe");
        screen.mouse = !invocation.has("--no-mouse");
        screen.file = invocation.operands.empty() ? nullptr : invocation.operands[0];
        return runFullScreen;
    }
    // The command word is dropped before the command's own options are parsed.
    if (const int status = parse(c, args.subspan(1), command->options, invocation); status != runFullScreen) {
        return status;
    }
    if (invocation.operands.size() < command->fewest || invocation.operands.size() > command->most) {
        return c.usage(command->wrongCount);
    }
    // Reset just before the handler, so that standard input already read, or files changed by an
    // earlier command in the same process, do not carry over.
    startCommand();
    return command->handler(c, invocation);
}

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err,
                   ScreenOptions& screen) {
    // screen is reset even when a command runs, so the caller sees only this call's options.
    screen = ScreenOptions{};
    const Context c{in, out, err};
    const int status = run(c, argc, argv, screen);
    // runFullScreen goes back unchanged so the caller can start the program; every other status
    // has its output flushed and checked first.
    return status == runFullScreen ? status : finished(c, status);
}

int runCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err, ScreenOptions& screen) {
    // The same as the overload above, with stdin as the input stream.
    return runCommandLine(argc, argv, stdin, out, err, screen);
}

}  // namespace kqv::cli
