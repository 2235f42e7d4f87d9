#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "cli/command_line.h"
#include "platform/host/executable_path.h"
#include "platform/host/windows_text.h"
#include "screen/shell/startup.h"
#include "winconsole/console_text.h"
#include "winconsole/windows_console.h"

namespace {

// The arguments as the system holds them (UTF-16), in UTF-8. Kept for the
// whole run: the full-screen program starts with names from them.
constexpr int maxArgs = 256;
constexpr std::size_t argBytes = 65536;
char argText[argBytes];
const char* args[maxArgs + 1];

int utf8Arguments() {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr || count > maxArgs) {
        return -1;
    }
    std::size_t used = 0;
    for (int i = 0; i < count; ++i) {
        if (!kqv::platform::narrowText(wide[i], argText + used, argBytes - used)) {
            return -1;
        }
        args[i] = argText + used;
        used += std::strlen(argText + used) + 1;
    }
    ::LocalFree(wide);
    return count;
}

UINT keptOutputCodePage = 0;
void restoreOutputCodePage() {
    if (keptOutputCodePage != 0) {
        ::SetConsoleOutputCP(keptOutputCodePage);
        keptOutputCodePage = 0;
    }
}
// Ctrl+C, Ctrl+Break, closing the window: the code page goes back too.
BOOL WINAPI onConsoleEnd(DWORD) {
    restoreOutputCodePage();
    return FALSE;
}

}  // namespace

int main() {
    using namespace kqv::platform;
    const int argc = utf8Arguments();
    if (argc < 1) {
        std::fputs("kqvcfg: cannot read the command line\n", stderr);
        return kqv::cli::statusUsage;
    }
    // Messages are UTF-8: a pipe gets them unchanged; a console gets
    // standard error as UTF-16 and standard output in the UTF-8 code page
    // (which keeps its refusal of records written to a console). The
    // console's own code page is given back after them: the full-screen
    // program needs neither.
    keptOutputCodePage = ::GetConsoleOutputCP();
    if (keptOutputCodePage != 0 && keptOutputCodePage != CP_UTF8) {
        ::SetConsoleCtrlHandler(onConsoleEnd, TRUE);
        ::SetConsoleOutputCP(CP_UTF8);
    } else {
        keptOutputCodePage = 0;
    }
    // Records pass through standard input and output byte for byte.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    kqv::cli::ScreenOptions start;
    std::FILE* messages = kqv::winconsole::consoleErrorStream();
    const int status = kqv::cli::runCommandLine(argc, args, stdout, messages, start);
    std::fflush(stdout);
    kqv::winconsole::finishConsoleText();
    restoreOutputCodePage();
    if (status != kqv::cli::runFullScreen) {
        return status;
    }
    if (!kqv::startFilesFit(start.file, start.exe)) {
        std::fputs("kqvcfg: a file name on the command line is too long for its field\n", stderr);
        return kqv::cli::statusUsage;
    }
    static ExecutablePath ownPath(args[0]);
    setOwnPath(ownPath);
    static kqv::winconsole::WindowsConsole screen;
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
