/*
 * When standard error is a console, routes it through a pipe. consoleErrorStream creates the pipe,
 * wraps its write end in an unbuffered FILE and starts passOn. passOn reads the other end and
 * writes complete UTF-8 sequences to the console as wide characters. The file-scope handles are
 * shared by the two. finishConsoleText closes the stream, which ends passOn's reads, and then
 * waits for the thread.
 */
#include "winconsole/console_text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/output/utf8_text.h"

namespace kqv::winconsole {

namespace {

HANDLE console = INVALID_HANDLE_VALUE;
HANDLE readEnd = INVALID_HANDLE_VALUE;
HANDLE writer = nullptr;
std::FILE* stream = nullptr;

DWORD WINAPI passOn(void*) {
    static char bytes[4096];
    static wchar_t wide[4096];
    // held counts the bytes of a split UTF-8 sequence kept from the last read. The next read
    // appends after them.
    std::size_t held = 0;
    for (;;) {
        DWORD got = 0;
        if (::ReadFile(readEnd, bytes + held, static_cast<DWORD>(sizeof bytes - held), &got, nullptr) == 0 ||
            got == 0) {
            // The end of the pipe, or an error, stops the thread. Any partial bytes still held are
            // dropped.
            break;
        }
        const std::size_t n = held + got;
        // Only whole characters are converted. If a read ends with 2 bytes of a 3-byte sequence,
        // those 2 wait for the rest.
        const std::size_t ready = platform::completeUtf8Length(bytes, n);
        const int w = ::MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(ready), wide, 4096);
        DWORD written = 0;
        ::WriteConsoleW(console, wide, static_cast<DWORD>(w), &written, nullptr);
        held = n - ready;
        for (std::size_t i = 0; i < held; ++i) {
            bytes[i] = bytes[ready + i];
        }
    }
    ::CloseHandle(readEnd);
    return 0;
}

}  // namespace

std::FILE* consoleErrorStream() {
    console = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    HANDLE writeEnd = INVALID_HANDLE_VALUE;
    // When stderr is not a console (a file or a pipe), or no pipe can be made, messages go to
    // stderr as bytes.
    if (::GetConsoleMode(console, &mode) == 0 || ::CreatePipe(&readEnd, &writeEnd, nullptr, 0) == 0) {
        return stderr;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    stream = fd >= 0 ? ::_fdopen(fd, "wb") : nullptr;
    writer = stream != nullptr ? ::CreateThread(nullptr, 0, passOn, nullptr, 0, nullptr) : nullptr;
    if (writer == nullptr) {
        if (stream != nullptr) {
            std::fclose(stream);
            stream = nullptr;
        }
        return stderr;
    }
    // Each message reaches the console as it is written.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

void finishConsoleText() {
    if (stream != nullptr) {
        std::fclose(stream);  // the thread then reads to the end
        stream = nullptr;
        ::WaitForSingleObject(writer, INFINITE);
        ::CloseHandle(writer);
        writer = nullptr;
    }
}

}  // namespace kqv::winconsole
