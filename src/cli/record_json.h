#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/record/record.h"

namespace kqv::cli {

// The version of the document show --json prints; raised when a member
// changes its meaning or type.
constexpr int documentFormat = 1;

// A record as one line of JSON: format, file, kind ("configuration" or
// "executable"), offset (null for a configuration file), checksum, record
// (its 158 bytes as hex digits) and settings, each setting typed: labels
// and names as strings, colours and the interrupt base as numbers, the
// break-key bytes as an array of 8 numbers, every key.* present (null
// without custom keys).
std::string recordDocument(std::string_view file, const ConfigRecord& r, bool isConfig,
                           std::optional<std::uint32_t> offset);

// The value of one setting as a typed JSON value, as the document's
// settings object holds it.
struct NamedSetting;
std::string settingJson(const ConfigRecord& r, const NamedSetting& s);

// {"format": 1, "settings": [...]}: every setting in page order, one entry a line (the
// shell completion finds a setting's entry by its line): its name, kind,
// what it accepts (values, or min and max, count, max_length), its default
// (typed as the document holds it) and the syntax of its text form
// (valueSyntax).
std::string settingCatalogue();

}  // namespace kqv::cli
