#pragma once
#include "core/record/record.h"
#include "screen/ui/editor.h"
#include "screen/ui/window.h"

namespace kqv {

// The name fields: the last accepted name of each, "KQV.CFG" at first.
extern char loadNameField[editBufferSize];
extern char saveNameField[editBufferSize];

// A configuration file is read here and adopted only when it is valid.
extern ConfigRecord scratchRecord;

extern WindowRec LoadWindow;
extern WindowRec SaveWindow;
extern WindowRec SaveNameWindow;
// Asks before a save replaces a file that changed on disk.
extern WindowRec ChangedFileWindow;

void loadConfigFile();
// Loads the named file as the Load window does, error box and all.
void loadNamedFile(const char* name);
void saveConfigFile();

void resetConfigFiles();

}  // namespace kqv
