#pragma once
#include <cstdint>

namespace kqv::platform {

// The Unicode character that shows code page 437 byte b as a PC displays it
// in text mode: 01h-1Fh and 7Fh as their glyphs (smileys, arrows, the
// house), 00h as a blank.
char32_t cp437ToUnicode(std::uint8_t b);

// The code page 437 byte whose glyph is c, or -1 when the code page has no
// such glyph. The inverse of cp437ToUnicode for every byte but 00h, whose
// blank maps back to 20h.
int unicodeToCp437(char32_t c);

}  // namespace kqv::platform
