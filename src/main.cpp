#include <unistd.h>

#include <cstdio>

#include "cli/command_line.h"
#include "platform/host/executable_path.h"
#include "platform/host/raw_keyboard.h"
#include "screen/shell/startup.h"
#include "terminal/console_keyboard.h"
#include "terminal/terminal_console.h"
#include "terminal/terminal_scan_codes.h"

int main(int argc, char** argv) {
    using namespace kqv::platform;
    using namespace kqv::terminal;
    kqv::cli::ScreenOptions start;
    if (const int status = kqv::cli::runCommandLine(argc, argv, stdout, stderr, start);
        status != kqv::cli::runFullScreen) {
        return status;
    }
    if (!kqv::startFilesFit(start.file, start.exe)) {
        std::fputs("kqvcfg: a file name on the command line is too long for its field\n", stderr);
        return kqv::cli::statusUsage;
    }
    if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
        std::fputs("kqvcfg: needs an interactive terminal\n", stderr);
        return 1;
    }
    useUtf8Locale();
    static ExecutablePath ownPath(argv[0]);
    setOwnPath(ownPath);
    static TerminalConsole terminal;
    terminal.allowMouse(start.mouse);
    if (!terminal.open(stdin, stdout, nullptr, true)) {
        std::fprintf(stderr, "kqvcfg: %s\n", terminal.error());
        return 1;
    }
    setConsole(terminal);
    // The break-key capture's scan codes: the console's own keyboard on a
    // Linux virtual console, else what the terminal can report.
    static ConsoleKeyboard consoleKeyboard(STDIN_FILENO);
    static RawKeyboard rawKeyboard(consoleKeyboard);
    terminal.chooseScanSource(&rawKeyboard, TerminalConsole::answerWaitMs);
    static TerminalScanCodes scanCodes(terminal);
    setScanCodes(scanCodes);
    // The palette, the main menu's items and the rest of the program state
    // get their start-up values here.
    kqv::resetProgramState();
    kqv::setStartFiles(start.file, start.exe);
    kqv::runProgram();
}
