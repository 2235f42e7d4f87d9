#pragma once

namespace kqv {

// Copies a zero-terminated text with its terminator; returns the position
// just past the copied terminator.
char* copyString(const char* source, char* destination);

// Copies source, terminator included, over the terminator of destination.
void appendString(char* destination, const char* source);

}  // namespace kqv
