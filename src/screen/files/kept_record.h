#pragma once
#include "core/record/record.h"

namespace kqv {

// The record as it was last loaded or saved: at start, after Load, after
// Save and after "Modify KQV.EXE".
extern ConfigRecord keptRecord;

// The working record is now the one on file.
void keepRecord();

// The working record holds changes that no file has (its checksum word,
// which only a save stores, aside).
bool recordChanged();

void resetKeptRecord();

}  // namespace kqv
