/*
 * Converts names between UTF-8 and UTF-16 with the system's converters, failing on an empty UTF-8
 * name, a zero-size buffer, invalid text or text that does not fit.
 */
#include "platform/host/windows_text.h"

#include <windows.h>

namespace kqv::platform {

bool widenPath(const char* utf8, wchar_t* out, std::size_t size) {
    if (utf8[0] == 0 || size == 0) {
        return false;
    }
    // A length of -1 converts through the terminator, so any count above zero includes it.
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, out, static_cast<int>(size));
    return n > 0;
}

bool narrowText(const wchar_t* utf16, char* out, std::size_t size) {
    if (size == 0) {
        return false;
    }
    const int n = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, -1, out, static_cast<int>(size),
                                        nullptr, nullptr);
    return n > 0;
}

}  // namespace kqv::platform
