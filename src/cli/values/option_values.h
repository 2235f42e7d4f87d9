#pragma once
#include <cstddef>
#include <string_view>

#include "cli/cli_values.h"
#include "core/record/options.h"
#include "core/record/record.h"

// Options by their labels, and command keys by their names.
namespace kqv::cli::values {

int valueDigits(const Setting& s);

// The keys of the menus and the line editor, which no command may take.
bool isReservedName(std::string_view name);

bool storeOption(ConfigRecord& r, const Setting& setting, std::string_view text, ValueRefusal& refusal);
bool storeCommandKey(ConfigRecord& r, std::size_t slot, std::string_view text, ValueRefusal& refusal);

}  // namespace kqv::cli::values
