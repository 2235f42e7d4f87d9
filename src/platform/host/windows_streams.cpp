/*
 * Tells whether a C stream's descriptor exists and is a terminal.
 */
#include <io.h>
#include <stdio.h>

#include "platform/host/streams.h"

namespace kqv::platform {

bool isTerminal(std::FILE* stream) {
    const int fd = ::_fileno(stream);
    return fd >= 0 && ::_isatty(fd) != 0;
}

}  // namespace kqv::platform
