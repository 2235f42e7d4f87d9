#pragma once
#include <string>

namespace kqv::cli {

// Whether a command that writes a whole configuration file may write it as
// name: as a new file, over an empty file, or over a configuration file (at
// least 158 bytes, the first 158 a valid record). Anything else is left
// alone, and why says what it is.
bool mayWriteConfigFile(const char* name, std::string& why);

}  // namespace kqv::cli
