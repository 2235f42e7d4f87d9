#pragma once
#include <cstdint>

#include "core/record/options.h"
#include "core/record/record.h"

namespace kqv {

// How a setting lives in the record: a byte, a whole word, or bits of a word
// under a mask (stored in place, never shifted).
enum class FieldKind : std::uint8_t { byte, word, bits };

struct Setting {
    FieldKind kind;
    std::uint8_t offset;
    std::uint16_t mask;  // bits only
    OptionTable table;
};

namespace setting {
using enum FieldKind;
inline constexpr Setting keyboardKeeper{bits, rec::flagsA, 0x2010, keyboardKeeperOptions};
inline constexpr Setting switchPid{bits, rec::flagsA, 0x1000, switchPidOptions};
inline constexpr Setting exprLanguage{byte, rec::exprLanguage, 0, exprLanguageOptions};
inline constexpr Setting defaultRadix{byte, rec::defaultRadix, 0, defaultRadixOptions};
inline constexpr Setting exprFormat{byte, rec::exprFormat, 0, exprFormatOptions};
inline constexpr Setting screenHeight{word, rec::screenHeight, 0, screenHeightOptions};
inline constexpr Setting restrictHeight{bits, rec::flagsA, 0x0004, restrictHeightOptions};
inline constexpr Setting outputMode{bits, rec::flagsA, 0x0003, outputModeOptions};
inline constexpr Setting swapMode{bits, rec::flagsB, 0x0060, swapModeOptions};
inline constexpr Setting swapType{bits, rec::flagsA, 0x0380, swapTypeOptions};
inline constexpr Setting paletteSaving{bits, rec::flagsA, 0x0800, paletteSavingOptions};
inline constexpr Setting completeSave{bits, rec::flagsA, 0x0400, completeSaveOptions};
inline constexpr Setting byteDecoding{bits, rec::flagsB, 0x0001, byteDecodingOptions};
inline constexpr Setting unassemblyCase{bits, rec::flagsB, 0x0002, unassemblyCaseOptions};
inline constexpr Setting horizRegs{bits, rec::flagsB, 0x0008, horizRegsOptions};
inline constexpr Setting vertRegs{bits, rec::flagsB, 0x0010, vertRegsOptions};
inline constexpr Setting onlineHelp{bits, rec::flagsA, 0x0040, onlineHelpOptions};
inline constexpr Setting keySet{bits, rec::flagsB, 0x0180, keySetOptions};
}  // namespace setting

// The setting's value in a record: the byte widened, the word, or the word
// ANDed with the mask.
std::uint16_t settingValue(const ConfigRecord& r, const Setting& s);

// Stores a table value into a record; a bit field becomes
// (field AND NOT mask) OR value, so every other bit keeps its state.
void storeSetting(ConfigRecord& r, const Setting& s, std::uint16_t value);

// The same on the workingRecord.
inline std::uint16_t settingValue(const Setting& s) { return settingValue(workingRecord, s); }
inline void storeSetting(const Setting& s, std::uint16_t value) { storeSetting(workingRecord, s, value); }

}  // namespace kqv
