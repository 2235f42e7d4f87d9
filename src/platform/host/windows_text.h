#pragma once
#include <cstddef>

namespace kqv::platform {

// Names are UTF-8 inside the program and UTF-16 at the Windows system
// calls. Both fail on text that is not valid in its encoding or does not
// fit, terminator included.
bool widenPath(const char* utf8, wchar_t* out, std::size_t size);
bool narrowText(const wchar_t* utf16, char* out, std::size_t size);

}  // namespace kqv::platform
