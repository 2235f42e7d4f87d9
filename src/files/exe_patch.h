#pragma once
#include "shell/startup.h"
#include "ui/window.h"

namespace kqv {

// The executable name field: the last accepted name, empty at first.
extern char exeNameField[exePathSize];
extern WindowRec ExeNameWindow;

// The handler that opens the ExeNameWindow.
void openExeNameWindow();

void patchExecutable();

void resetPatch();

}  // namespace kqv
