#pragma once
#include <cstddef>

#include "platform/host/files.h"
#include "screen/ui/window.h"

namespace kqv {

constexpr std::size_t exePathSize = 128;
constexpr char exeName[] = "KQV.EXE";

// The utility's own directory followed by "KQV.EXE": where the executable
// name field starts from. It holds a whole path, which the field offers cut
// when it is too long to edit.
constexpr std::size_t ownPathSize = platform::pathCapacity;
extern char exePath[ownPathSize];

// The executable name field: the last accepted name, empty at first.
extern char exeNameField[exePathSize];
extern WindowRec ExeNameWindow;

// The handler that opens the ExeNameWindow.
void openExeNameWindow();

void patchExecutable();

void resetPatch();

}  // namespace kqv
