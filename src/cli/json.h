#pragma once
#include <string>
#include <string_view>

namespace kqv::cli {

// text as a JSON string, quotes included; text is UTF-8.
std::string jsonString(std::string_view text);

}  // namespace kqv::cli
