#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_settings.h"
#include "core/record/record.h"

namespace kqv::cli {

// The record holds custom command keys (slot 0 is not 0); only then are the
// key.* settings shown.
bool hasCustomKeys(const ConfigRecord& r);

// The value of a setting in r as `show` prints it. A value that no table
// holds is its raw field value, "0x" and hex digits, which storeValue takes
// back.
std::string showValue(const ConfigRecord& r, const NamedSetting& s);

// Stores the value given as text into r, as the page of the setting stores
// it. False, with r unchanged, when the text is no value of the setting;
// accepted then says what would be.
bool storeValue(ConfigRecord& r, const NamedSetting& s, std::string_view text, std::string& accepted);

// The values of a setting that has names for them (option labels, key
// names), in table order; empty for numbers and texts.
std::vector<std::string> valueNames(const NamedSetting& s);

// A value given in the raw form, "0x" and hex digits.
bool isRawValue(std::string_view text);

// The key a command-key name stands for, or 0 when none.
std::uint16_t commandKeyByName(std::string_view name);

}  // namespace kqv::cli
