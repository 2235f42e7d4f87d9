#pragma once
#include <cstddef>
#include <cstdint>


namespace kqv {

// One choice of a setting: the exact bits stored in the record (already in
// position under the field's mask) and the label shown for them.
struct OptionEntry {
    std::uint16_t value;
    const char* label;
};

// A list of entries ended by an entry whose value is optionEnd.
using OptionTable = const OptionEntry*;
constexpr std::uint16_t optionEnd = 0xFFFF;
constexpr OptionEntry endOption{optionEnd, nullptr};

// Labels that several tables share.
inline constexpr char offLabel[] = "Off  ";
inline constexpr char onLabel[] = "On   ";
inline constexpr char closeLabel[] = "Close";
inline constexpr char openLabel[] = "Open ";

// The labels of one table are equally long, so a new label covers the old
// one completely when it is drawn over it.
inline constexpr OptionEntry keyboardKeeperOptions[] = {
    {0x0000, "None  "}, {0x0010, "DOS   "}, {0x2000, "PIC   "}, endOption};
inline constexpr OptionEntry switchPidOptions[] = {{0x0000, offLabel}, {0x1000, onLabel}, endOption};
inline constexpr OptionEntry exprLanguageOptions[] = {
    {0x41, "Assembler"}, {0x50, "Pascal   "}, {0x43, "C        "}, {0x38, "A86      "}, endOption};
inline constexpr OptionEntry defaultRadixOptions[] = {
    {2, "2 "}, {8, "8 "}, {10, "10"}, {16, "16"}, endOption};
inline constexpr OptionEntry exprFormatOptions[] = {
    {0x57, "Hex,W     "}, {0x55, "Unsigned,U"}, {0x49, "Decimal,I "}, endOption};
inline constexpr OptionEntry screenHeightOptions[] = {
    {0, "Default"}, {25, "25     "}, {28, "28     "}, {43, "43     "}, {50, "50     "}, endOption};
inline constexpr OptionEntry restrictHeightOptions[] = {
    {0x0000, offLabel}, {0x0004, onLabel}, endOption};
inline constexpr OptionEntry outputModeOptions[] = {
    {0x0000, "Window"}, {0x0001, "Screen"}, {0x0002, "DOS   "}, endOption};
inline constexpr OptionEntry swapModeOptions[] = {
    {0x0000, offLabel}, {0x0020, onLabel}, {0x0040, "Smart"}, endOption};
inline constexpr OptionEntry swapTypeOptions[] = {
    {0x0000, "Standard"}, {0x0200, "Register"}, {0x0080, "VGABIOS "}, {0x0100, "Dual    "}, endOption};
inline constexpr OptionEntry paletteSavingOptions[] = {
    {0x0000, offLabel}, {0x0800, onLabel}, endOption};
inline constexpr OptionEntry completeSaveOptions[] = {
    {0x0000, offLabel}, {0x0400, onLabel}, endOption};
inline constexpr OptionEntry byteDecodingOptions[] = {
    {0x0000, offLabel}, {0x0001, onLabel}, endOption};
inline constexpr OptionEntry unassemblyCaseOptions[] = {
    {0x0000, "Upper"}, {0x0002, "Lower"}, endOption};
inline constexpr OptionEntry horizRegsOptions[] = {
    {0x0000, closeLabel}, {0x0008, openLabel}, endOption};
inline constexpr OptionEntry vertRegsOptions[] = {
    {0x0000, closeLabel}, {0x0010, openLabel}, endOption};
inline constexpr OptionEntry onlineHelpOptions[] = {
    {0x0000, "Exclude"}, {0x0040, "Include"}, endOption};
inline constexpr OptionEntry keySetOptions[] = {
    {0x0000, "Microsoft"}, {0x0100, "Borland  "}, {0x0080, "Custom   "}, endOption};

// The longest label of any table.
constexpr std::size_t maxLabelLength = 10;

// Number of entries before the end marker.
constexpr std::size_t optionCount(OptionTable table) {
    std::size_t n = 0;
    while (table[n].value != optionEnd) {
        ++n;
    }
    return n;
}

// The entry holding value, or the end marker when no entry holds it.
constexpr const OptionEntry& findOption(OptionTable table, std::uint16_t value) {
    std::size_t position = 0;
    while (table[position].value != optionEnd && table[position].value != value) {
        ++position;
    }
    return table[position];
}

}  // namespace kqv
