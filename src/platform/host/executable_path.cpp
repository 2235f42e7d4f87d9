/*
 * Finds the executable's path from the system, or else keeps argv0 when it fits; an empty path_
 * means there is none.
 */
#include "platform/host/executable_path.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace kqv::platform {

namespace {

bool fromSystem(char* buffer, std::size_t size) {
#if defined(__APPLE__)
    auto length = static_cast<std::uint32_t>(size);
    return _NSGetExecutablePath(buffer, &length) == 0;
#else
    // One byte is held back for the terminator, which readlink does not write.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, size - 1);
    if (n <= 0) {
        return false;
    }
    buffer[n] = 0;
    return true;
#endif
}

}  // namespace

ExecutablePath::ExecutablePath(const char* argv0) {
    if (fromSystem(path_, sizeof path_)) {
        return;
    }
    // An argv0 too long for path_ leaves it empty, so programPath gives nullptr.
    path_[0] = 0;
    if (argv0 != nullptr && std::strlen(argv0) < sizeof path_) {
        std::strcpy(path_, argv0);
    }
}

}  // namespace kqv::platform
