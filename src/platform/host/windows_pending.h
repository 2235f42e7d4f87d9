#pragma once
// The slots behind the Windows file services' handles, and the new files
// they have made and not yet put in place (or, for temporary files, not yet
// removed), each removed by removePendingFiles when the console ends the
// program.
#include <windows.h>

#include "platform/host/files.h"
#include "platform/host/windows_paths.h"

namespace kqv::platform::windows {

constexpr int maxHandles = 8;

// A handle is the index of its slot. A created file is written under a
// name of its own in the target's directory and moved over the target on
// commit; once a write or the commit has failed it is removed at once. A
// temporary file is pending in the same way, but is never moved anywhere:
// it goes when its handle is closed.
struct Slot {
    HANDLE h = INVALID_HANDLE_VALUE;
    bool pending = false;  // temp names a file of ours, removed unless committed
    bool temporary = false;
    bool committed = false;
    bool discarded = false;
    bool replacing = false;  // target existed when the new file was made
    DWORD keptAttributes = 0;
    FILETIME keptCreation{};
    bool keepCreation = false;
    wchar_t temp[pathSize] = {};
    wchar_t target[pathSize] = {};

    // Ready for a new file; the names are long, and only cleared.
    void reset() {
        h = INVALID_HANDLE_VALUE;
        pending = temporary = committed = discarded = replacing = keepCreation = false;
        keptAttributes = 0;
        keptCreation = FILETIME{};
        temp[0] = 0;
        target[0] = 0;
    }
};

extern Slot slots[maxHandles];

// The handle of a slot not in use, or noFile when all are.
FileHandle freeSlot();

// Removes the slot's pending file, once.
void discard(Slot& s);

}  // namespace kqv::platform::windows
