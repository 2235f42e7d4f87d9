#pragma once
#include <cstddef>

namespace kqv::platform {

// How many of the n bytes at text can be converted now: all but a UTF-8
// sequence cut off at the end, which waits for the bytes that complete it.
// Bytes that can never start or continue a sequence are let through, to be
// shown as replacement characters.
std::size_t completeUtf8Length(const char* text, std::size_t n);

// Character c (at most U+10FFFF) as UTF-8 in out, which has room for four
// bytes; gives how many it wrote.
std::size_t encodeUtf8(char32_t c, char* out);

}  // namespace kqv::platform
