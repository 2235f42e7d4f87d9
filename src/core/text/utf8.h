#pragma once
#include <cstddef>
#include <string_view>

namespace kqv {

// The character at the start of text and the length of its UTF-8 form;
// length 0 when text starts with no well-formed character (a stray or cut
// sequence, an overlong form, a surrogate, a code past U+10FFFF).
struct Utf8Char {
    char32_t code = 0;
    std::size_t length = 0;
};

constexpr Utf8Char decodeUtf8(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0Fu, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07u, least = 0x10000;
    } else {
        return {};
    }
    if (text.size() < length) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) {
            return {};
        }
        code = (code << 6) | (b & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    return {code, length};
}

static_assert(decodeUtf8("\xC3\xA9").code == 0xE9 && decodeUtf8("\xE2\x94\x80").length == 3);
static_assert(decodeUtf8("\xC1\x81").length == 0 && decodeUtf8("\xED\xA0\x80").length == 0);

}  // namespace kqv
