#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "cli/cli_values.h"
#include "core/keys/key_names.h"
#include "core/record/record.h"

// Break keys by name: as the Keys window names them, and the keys its
// capture could have stored.
namespace kqv::cli::values {

std::string breakKeyName(const BreakKeyState& key);

// Every break key the capture can store, once for each name, as its name
// stands for it: each shift combination with each plain code, then with
// each prefixed key.
void forEachNamedBreakKey(const std::function<void(const BreakKeyState&)>& f);

bool storeBreakKey(ConfigRecord& r, std::string_view text, ValueRefusal& refusal);

}  // namespace kqv::cli::values
