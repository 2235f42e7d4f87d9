#pragma once
#include <string>
#include <string_view>

namespace kqv::cli {

// text as a JSON string, quotes included; bytes that are no UTF-8 become
// U+FFFD.
std::string jsonString(std::string_view text);

}  // namespace kqv::cli
