// The Windows file services' slots and their pending new files, and the
// console control handler that removes those files when the console ends
// the program.
#include "platform/host/windows_pending.h"

#include <windows.h>

namespace kqv::platform {

namespace windows {

Slot slots[maxHandles];

FileHandle freeSlot() {
    for (int i = 0; i < maxHandles; ++i) {
        if (slots[i].h == INVALID_HANDLE_VALUE) {
            return i;
        }
    }
    return noFile;
}

void discard(Slot& s) {
    if (s.pending && !s.discarded) {
        ::DeleteFileW(s.temp);
        s.discarded = true;
    }
}

}  // namespace windows

namespace {

// Ctrl+C, Ctrl+Break, closing the window, logging off: pending new files
// go first, then the program ends as it would have.
BOOL WINAPI onConsoleEnd(DWORD) {
    removePendingFiles();
    return FALSE;
}

}  // namespace

void removePendingFiles() {
    for (const windows::Slot& s : windows::slots) {
        if (s.h != INVALID_HANDLE_VALUE && s.pending && !s.committed && !s.discarded) {
            ::DeleteFileW(s.temp);
        }
    }
}

void guardPendingFiles() {
    static bool guarded = false;
    if (!guarded) {
        guarded = true;
        ::SetConsoleCtrlHandler(onConsoleEnd, TRUE);
    }
}

}  // namespace kqv::platform
