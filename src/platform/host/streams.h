#pragma once
#include <cstdio>

namespace kqv::platform {

// Whether the stream is a terminal (or a console), where bytes of a file
// are not to be written.
bool isTerminal(std::FILE* stream);

}  // namespace kqv::platform
