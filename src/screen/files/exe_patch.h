#pragma once
#include <cstddef>

#include "screen/ui/window.h"

namespace kqv {

constexpr std::size_t exePathSize = 128;
constexpr char exeName[] = "KQV.EXE";

// The utility's own directory followed by "KQV.EXE": where the executable
// name field starts from.
extern char exePath[exePathSize];

// The executable name field: the last accepted name, empty at first.
extern char exeNameField[exePathSize];
extern WindowRec ExeNameWindow;

// The handler that opens the ExeNameWindow.
void openExeNameWindow();

void patchExecutable();

void resetPatch();

}  // namespace kqv
