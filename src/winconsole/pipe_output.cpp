/*
 * Puts a relay thread between the program's standard output and a pipe. pipeOutputStream makes a
 * pipe of its own, gives callers a FILE on its write end and starts handOn, which copies every
 * byte read to the real output. handOn sets the shared failed flag, and finishPipeOutput reads it
 * after the thread has ended. pipeOutputStream must run before any output, and finishPipeOutput
 * last.
 */
#include "winconsole/pipe_output.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace kqv::winconsole {

namespace {

HANDLE target = INVALID_HANDLE_VALUE;
HANDLE readEnd = INVALID_HANDLE_VALUE;
HANDLE relay = nullptr;
std::FILE* stream = nullptr;
// Set to 1 only by handOn, through an interlocked exchange, when a write fails for a reason other
// than the reader leaving.
volatile LONG failed = 0;

// The errors of a write to a pipe whose reader has closed it (Wine gives
// the last).
bool readerGone(DWORD error) {
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

DWORD WINAPI handOn(void*) {
    static char bytes[4096];
    // Once the reader is gone, reads still drain the pipe so the writer never blocks on a full
    // pipe, but nothing more is written.
    bool dropping = false;
    for (;;) {
        DWORD got = 0;
        if (::ReadFile(readEnd, bytes, sizeof bytes, &got, nullptr) == 0 || got == 0) {
            break;
        }
        for (DWORD done = 0; done < got && !dropping;) {
            DWORD written = 0;
            if (::WriteFile(target, bytes + done, got - done, &written, nullptr) == 0) {
                if (!readerGone(::GetLastError())) {
                    // The writer sees the failure at its next write.
                    ::InterlockedExchange(&failed, 1);
                    ::CloseHandle(readEnd);
                    return 0;
                }
                dropping = true;
            }
            // written is 0 on a failed write, so done advances only by what reached the target. A
            // partial write loops for the rest.
            done += written;
        }
    }
    ::CloseHandle(readEnd);
    return 0;
}

}  // namespace

std::FILE* pipeOutputStream() {
    target = ::GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE writeEnd = INVALID_HANDLE_VALUE;
    if (target == INVALID_HANDLE_VALUE || target == nullptr || ::GetFileType(target) != FILE_TYPE_PIPE ||
        ::CreatePipe(&readEnd, &writeEnd, nullptr, 0) == 0) {
        return stdout;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    stream = fd >= 0 ? ::_fdopen(fd, "wb") : nullptr;
    relay = stream != nullptr ? ::CreateThread(nullptr, 0, handOn, nullptr, 0, nullptr) : nullptr;
    // Clean-up depends on what exists. fclose closes the descriptor and its handle, _close closes
    // the handle, and otherwise the raw write handle is closed directly.
    if (relay == nullptr) {
        if (stream != nullptr) {
            std::fclose(stream);
            stream = nullptr;
        } else if (fd >= 0) {
            ::_close(fd);
        } else {
            ::CloseHandle(writeEnd);
        }
        ::CloseHandle(readEnd);
        return stdout;
    }
    return stream;
}

bool finishPipeOutput() {
    if (stream != nullptr) {
        std::fclose(stream);  // the thread then reads to the end
        stream = nullptr;
        ::WaitForSingleObject(relay, INFINITE);
        ::CloseHandle(relay);
        relay = nullptr;
    }
    // An interlocked compare that changes nothing, used as a read. The result is true when no
    // failure was recorded, including when no relay was ever started.
    return ::InterlockedCompareExchange(&failed, 0, 0) == 0;
}

}  // namespace kqv::winconsole
