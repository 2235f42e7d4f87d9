#pragma once
#include <string>

#include "core/files/file_outcome.h"

namespace kqv::cli {

// What stopped a file operation, as the command line says it: the message,
// then the system's reason in parentheses where there is one.
std::string fileMessage(const FileOutcome& outcome);

// The failure as a word a script can act on: "busy", "cannot-open", ...
const char* failureKind(FileFailure failure);

}  // namespace kqv::cli
