#pragma once
// The program's arguments on Windows, where a program gets its command
// line as one text and splits it itself, and where the program, not the
// shell, expands wildcards.
#include <string>
#include <vector>

namespace kqv::platform {

struct CommandArgument {
    std::wstring text;
    bool wildcard = false;  // holds * or ? outside quotes: a pattern to expand
};

// Splits a command line as the C runtime does: blanks and tabs separate
// arguments outside quotes; 2n backslashes before a quote are n and the
// quote opens or closes a quoted part, 2n+1 are n and a literal quote; ""
// inside quotes is a literal quote. The first argument, the program's name,
// ends at the first blank outside quotes whatever the backslashes.
std::vector<CommandArgument> splitCommandLine(const wchar_t* line);

// The arguments with every pattern after the first replaced by the names
// it matches in its directory (the directory part kept, "." and ".."
// left out, sorted); a pattern that matches nothing stays as given.
std::vector<std::wstring> expandWildcards(const std::vector<CommandArgument>& arguments);

// The program's arguments as UTF-8, for main's argv: split, expanded,
// converted. False when the command line has text that is not UTF-16.
bool programArguments(std::vector<std::string>& out);

}  // namespace kqv::platform
