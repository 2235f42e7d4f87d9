#pragma once
// The full-screen program's names on Windows. Its name fields hold code
// page 437 bytes, as the PC showed them; the system's names are UTF-16,
// and UTF-8 inside the file services. The conversion happens here, at the
// file calls, both ways: what the user sees in a field is the name the
// system gets.
#include <cstddef>

#include "platform/host/files.h"

namespace kqv::winconsole {

// A name of the system (UTF-8) as code page 437 bytes for a field. False
// when a character has no byte there (or would be a control byte, which no
// field holds), or the name does not fit in size bytes with its terminator.
bool screenNameOf(const char* utf8, char* out, std::size_t size);

// The same for the name of an existing file, which may also be given by
// its short name (8.3) when the long one has characters code page 437
// lacks: "\日本\KQV.EXE" can be offered as "\8A3F~1\KQV.EXE".
bool screenNameOfFile(const char* utf8, char* out, std::size_t size);

// Code page 437 bytes as the system's name (UTF-8); false when it does not
// fit.
bool systemNameOf(const char* cp437, char* out, std::size_t size);

// The file services with code page 437 names: those a user typed go to the
// system converted. A path the services give back (resolve's, a temporary
// file's) is the system's own name, marked by a leading 01h (a byte no
// field can hold) and taken back unchanged, so that a path through a
// folder whose name code page 437 cannot spell still works.
platform::Files& screenFiles();

}  // namespace kqv::winconsole
