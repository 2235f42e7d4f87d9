#pragma once
#include <string_view>

#include "cli/cli_values.h"
#include "core/record/record.h"

// Bytes as hex numbers: the colours, the interrupt base, the break key's bytes.
namespace kqv::cli::values {

inline constexpr char colourAccepted[] = "0x00 to 0xFF (hex: background, foreground), as 0x1F, 1Fh or 1F";
inline constexpr char irqBaseAccepted[] = "0x78 to 0xE8 (hex), as 0xD8, D8h or D8; any byte as 0x..";

// One byte of a number setting; refused out of [low, high], and bare digits
// that could be read two ways.
bool readByte(std::string_view text, unsigned low, unsigned high, const char* accepted, unsigned& value,
              ValueRefusal& refusal);

bool storeBreakKeyBytes(ConfigRecord& r, std::string_view text, ValueRefusal& refusal);

}  // namespace kqv::cli::values
