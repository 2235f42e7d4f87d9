#include <windows.h>

#include <cstring>

#include "platform/host/executable_path.h"
#include "platform/host/windows_text.h"

namespace kqv::platform {

// From the system (GetModuleFileNameW), else the name the program was
// started under.
ExecutablePath::ExecutablePath(const char* argv0) {
    static wchar_t wide[32768];
    const DWORD n = ::GetModuleFileNameW(nullptr, wide, sizeof wide / sizeof wide[0]);
    if (n > 0 && n < sizeof wide / sizeof wide[0] && narrowText(wide, path_, sizeof path_)) {
        return;
    }
    path_[0] = 0;
    if (argv0 != nullptr && std::strlen(argv0) < sizeof path_) {
        std::strcpy(path_, argv0);
    }
}

}  // namespace kqv::platform
