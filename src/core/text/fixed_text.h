#pragma once
#include <array>
#include <cstddef>

namespace kqv {

// A string literal usable as a template argument, so that constant texts can
// be shaped (padded, counted) at compile time into static storage.
template <std::size_t N>
struct Literal {
    char chars[N]{};
    consteval Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            chars[i] = s[i];
        }
    }
    static constexpr std::size_t length = N - 1;
};

// The text followed by blanks up to Width characters, zero-terminated.
template <Literal L, std::size_t Width>
inline constexpr std::array<char, Width + 1> paddedText = [] {
    static_assert(decltype(L)::length <= Width, "text longer than its field");
    std::array<char, Width + 1> a{};
    for (std::size_t i = 0; i < Width; ++i) {
        a[i] = i < decltype(L)::length ? L.chars[i] : ' ';
    }
    a[Width] = 0;
    return a;
}();

}  // namespace kqv
