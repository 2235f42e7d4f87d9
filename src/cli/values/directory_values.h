#pragma once
#include <string_view>

#include "cli/cli_values.h"
#include "core/record/record.h"

// The directory: code page 437 bytes, typed bare or given exactly in quotes.
namespace kqv::cli::values {

// The directory's bytes: up to its terminator, or the whole field.
std::string_view directoryBytes(const ConfigRecord& r);

// Typing the shown text stores these bytes again: what the Directory window
// stores (empty, or a backslash at the end, at most 60 characters before
// it), with nothing that trimming or the quotes would take.
bool shownBare(std::string_view bytes);

bool storeDirectory(ConfigRecord& r, std::string_view text, ValueRefusal& refusal);

}  // namespace kqv::cli::values
