#pragma once
#include <string>
#include <string_view>

namespace kqv::cli {

// A file name for a message: as it is when it holds only printable text
// (valid UTF-8 without control characters), else in the shell's $'...'
// form, control bytes and invalid UTF-8 as escapes (\e, \n, \x9b), so
// that nothing in a name reaches the terminal as a control sequence.
std::string quotedName(std::string_view name);

// A value for a message: as it is when printable, else with the same
// escapes as quotedName but without the $'...' around it.
std::string escapedText(std::string_view text);

}  // namespace kqv::cli
