#pragma once
// The new files the POSIX file services have made and not yet put in place
// (or, for temporary files, not yet removed), each removed by
// removePendingFiles when a signal ends the program.
#include "platform/host/files.h"
#include "platform/host/posix_paths.h"

namespace kqv::platform::posix {

// A file being written in place of another: the new file's name and the
// name it takes on commit. Once a write or the commit has failed, the new
// file is removed at once: the caller may wait for a key in the error box
// before it closes the handle, and a hang-up or kill then must not leave a
// partly written file behind.
struct Replacement {
    FileHandle fd = noFile;
    bool temporary = false;  // a scratch file, never put in another's place
    bool committed = false;
    bool discarded = false;
    char temp[pathSize] = {};
    char target[pathSize] = {};
};

Replacement* findReplacement(FileHandle fd);
Replacement* freeReplacement();

// Removes the new file, once.
void discard(Replacement& r);

// Makes a new file in slot, named by the first dirLength bytes of dir and
// then pattern, and pending from here on. False, errno set, when it cannot.
bool makePending(Replacement& slot, const char* dir, std::size_t dirLength, const char* pattern, bool temporary);

}  // namespace kqv::platform::posix
