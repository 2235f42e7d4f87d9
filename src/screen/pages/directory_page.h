#pragma once
#include "screen/ui/window.h"

namespace kqv {

// The directory where KQV.EXE is installed, edited in place in the record.
extern WindowRec DirectoryWindow;

// The main menu's Directory entry.
void openDirectoryPage();
void editInstallDir();

void resetDirectoryPage();

}  // namespace kqv
