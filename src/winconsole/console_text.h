#pragma once
#include <cstdio>

namespace kqv::winconsole {

// Messages to a console go to it as UTF-16 (WriteConsoleW), so that every
// character shows whatever the console's code page; to a file or a pipe
// they go as the UTF-8 they are.
//
// The stream to write standard error through: stderr itself unless it is a
// console, else a stream whose UTF-8 a thread of its own hands on to the
// console as UTF-16. finishConsoleText waits until all of it is shown.
std::FILE* consoleErrorStream();
void finishConsoleText();

}  // namespace kqv::winconsole
