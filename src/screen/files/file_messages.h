#pragma once
#include <cstddef>

#include "core/files/file_outcome.h"

namespace kqv {

// Every message fills its line of the error box: 28 characters, centred.
constexpr std::size_t messageLength = 28;
constexpr char openMessage[] = "     Unable to open file.   ";
constexpr char createMessage[] = "    Unable to create file.  ";
constexpr char readMessage[] = "          Read Error.       ";
constexpr char writeMessage[] = "         Write Error.       ";
constexpr char invalidCfgMessage[] = "    Invalid KQV CFG file.   ";
constexpr char modifiedMessage[] = " KQV.EXE has been modified. ";
constexpr char busyMessage[] = "  File is busy; try again.  ";
constexpr char versionMessage[] = "  Unknown record version.   ";
constexpr char executableMessage[] = " Use Modify KQV.EXE for it. ";
constexpr char configFileMessage[] = " Use Save .CFG file for it. ";
constexpr char notConfigMessage[] = "    Not a KQV CFG file.     ";
constexpr char timesNotKeepableMessage[] = " Cannot keep date and time. ";
constexpr char timesNotKeptMessage[] = " Saved; date/time not kept. ";
constexpr char changedOnDiskMessage[] = "    File changed on disk.   ";
constexpr char noRecordMessage[] = " No KQV record in the file. ";
constexpr char cutRecordMessage[] = "  KQV record is cut short.  ";

// The error box's text for what stopped a file operation; nullptr for the
// failures that end an operation silently (a failed seek or close, a
// configuration file given for an executable).
const char* screenMessage(FileFailure failure);

}  // namespace kqv
