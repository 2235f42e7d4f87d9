#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/host/executable_path.h"
#include "platform/host/files.h"
#include "platform/host/windows_arguments.h"
#include "screen/files/exe_patch.h"
#include "screen/shell/startup.h"
#include "winconsole/console_text.h"
#include "winconsole/pipe_output.h"
#include "winconsole/screen_files.h"
#include "winconsole/windows_console.h"

namespace {

// The arguments in UTF-8, wildcards expanded; kept for the whole run.
std::vector<std::string> argText;
std::vector<const char*> args;

UINT keptOutputCodePage = 0;
void restoreOutputCodePage() {
    if (keptOutputCodePage != 0) {
        ::SetConsoleOutputCP(keptOutputCodePage);
        keptOutputCodePage = 0;
    }
}
// Ctrl+C, Ctrl+Break, closing the window while a command writes: the code
// page goes back too.
BOOL WINAPI onConsoleEnd(DWORD) {
    restoreOutputCodePage();
    return FALSE;
}

// Standard output on a console shows UTF-8 while a command runs; a pipe or
// a file gets the bytes as they are, and the console's code page is left
// alone.
void useUtf8OnConsoleOutput() {
    DWORD mode = 0;
    if (::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) == 0) {
        return;
    }
    keptOutputCodePage = ::GetConsoleOutputCP();
    if (keptOutputCodePage != 0 && keptOutputCodePage != CP_UTF8) {
        ::SetConsoleCtrlHandler(onConsoleEnd, TRUE);
        ::SetConsoleOutputCP(CP_UTF8);
    } else {
        keptOutputCodePage = 0;
    }
}

// The program's own path as the full-screen program shows it, in code page
// 437; none when its name cannot be spelt there.
class ScreenOwnPath final : public kqv::platform::OwnPath {
public:
    explicit ScreenOwnPath(const char* argv0) {
        const kqv::platform::ExecutablePath system(argv0);
        if (system.programPath() == nullptr ||
            !kqv::winconsole::screenNameOfFile(system.programPath(), path_, sizeof path_)) {
            path_[0] = 0;
        }
    }
    const char* programPath() const override { return path_[0] != 0 ? path_ : nullptr; }

private:
    char path_[kqv::ownPathSize] = {};
};

// A name from the command line for a field of the full-screen program.
bool toField(const char*& name, char* field, std::size_t size) {
    if (name == nullptr) {
        return true;
    }
    if (!kqv::winconsole::screenNameOfFile(name, field, size)) {
        return false;
    }
    name = field;
    return true;
}

}  // namespace

int main() {
    using namespace kqv::platform;
    if (!programArguments(argText)) {
        std::fputs("kqvcfg: cannot read the command line\n", stderr);
        return kqv::cli::statusUsage;
    }
    for (const std::string& a : argText) {
        args.push_back(a.c_str());
    }
    args.push_back(nullptr);
    const int argc = static_cast<int>(argText.size());

    // Records pass through standard input and output byte for byte, and
    // every line ends in LF, on both streams.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // Messages are UTF-8: a pipe or a file gets them unchanged; a console
    // gets standard error as UTF-16 and standard output in the UTF-8 code
    // page, given back after the command (which keeps its refusal of
    // records written to a console).
    useUtf8OnConsoleOutput();
    kqv::cli::ScreenOptions start;
    std::FILE* out = kqv::winconsole::pipeOutputStream();
    std::FILE* messages = kqv::winconsole::consoleErrorStream();
    int status = kqv::cli::runCommandLine(argc, args.data(), out, messages, start);
    std::fflush(out);
    if (!kqv::winconsole::finishPipeOutput() && status != kqv::cli::runFullScreen) {
        std::fputs("kqvcfg: write error on standard output\n", messages);
        status = status == kqv::cli::statusDone ? kqv::cli::statusRefused : status;
    }
    kqv::winconsole::finishConsoleText();
    restoreOutputCodePage();
    if (status != kqv::cli::runFullScreen) {
        return status;
    }

    // Room for any name, for startFilesFit to tell one too long.
    static char fileField[pathCapacity];
    static char exeField[pathCapacity];
    if (!toField(start.file, fileField, sizeof fileField) || !toField(start.exe, exeField, sizeof exeField)) {
        std::fputs("kqvcfg: a file name on the command line has characters the program cannot show\n", stderr);
        return kqv::cli::statusUsage;
    }
    if (!kqv::startFilesFit(start.file, start.exe)) {
        std::fputs("kqvcfg: a file name on the command line is too long for its field\n", stderr);
        return kqv::cli::statusUsage;
    }
    static ScreenOwnPath ownPath(args[0]);
    setOwnPath(ownPath);
    setFiles(kqv::winconsole::screenFiles());
    static kqv::winconsole::WindowsConsole screen;
    screen.allowMouse(start.mouse);
    if (!screen.open()) {
        std::fprintf(stderr, "kqvcfg: %s\n", screen.error());
        return 1;
    }
    setConsole(screen);
    setScanCodes(screen.scanCodes());
    kqv::resetProgramState();
    kqv::setStartFiles(start.file, start.exe);
    kqv::runProgram();
}
