#pragma once
#include "core/files/record_files.h"
#include "core/record/record.h"

namespace kqv {

// The record as it was last loaded or saved: at start, after Load, after
// Save and after "Modify KQV.EXE".
extern ConfigRecord keptRecord;

// The configuration file last loaded or saved, as it was then: a save under
// its name asks before it replaces a file that has changed since.
extern FileIdentity keptFile;

// The working record is now the one on file.
void keepRecord();

// The working record holds changes that no file has (its checksum word,
// which only a save stores, aside).
bool recordChanged();

void resetKeptRecord();

}  // namespace kqv
