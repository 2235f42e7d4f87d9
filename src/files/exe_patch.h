#pragma once
#include <cstdint>

#include "platform/files.h"
#include "shell/startup.h"
#include "ui/window.h"

namespace kqv {

// The executable name field: the last accepted name, empty at first.
extern char exeNameField[exePathSize];
extern WindowRec ExeNameWindow;

// What one patch found: the offset of the record block, the CRC word stored
// after it, and the file's times as they were before the scan.
extern std::uint32_t recordOffset;
extern std::uint16_t storedCrc;
extern platform::FileStamp exeStamp;

// The handler that opens the ExeNameWindow.
void openExeNameWindow();

// Reads the whole file through the byte reader, finding the record block by
// its signature and computing the CRC of everything outside the block's
// bytes 6 to 159. False when the signature is missing or the file ends
// before the CRC word.
bool scanExecutable(std::uint16_t& crc);

void patchExecutable();

void resetPatch();

}  // namespace kqv
