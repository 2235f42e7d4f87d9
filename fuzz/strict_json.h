#pragma once
// The product's strict JSON reader (src/cli/json_reader.h) under the names
// the fuzz targets and the tests check output with.
#include "cli/json_reader.h"

namespace kqv::fuzz {

using JsonValue = cli::JsonValue;
using StrictJson = cli::JsonReader;

}  // namespace kqv::fuzz
