/*
 * Reports whether a C stream has a descriptor and that descriptor is a terminal.
 */
#include <stdio.h>
#include <unistd.h>

#include "platform/host/streams.h"

namespace kqv::platform {

bool isTerminal(std::FILE* stream) {
    const int fd = ::fileno(stream);
    return fd >= 0 && ::isatty(fd) != 0;
}

}  // namespace kqv::platform
