#pragma once
// The settings of the pages, one entry each, in page order: the label its
// page item shows and what it stands for in the record. The command line
// takes its setting names from here; the pages take their labels.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/record/colour_classes.h"
#include "core/record/record.h"
#include "core/record/settings.h"

namespace kqv {

enum class SettingKind : std::uint8_t {
    option,       // a field with an option table
    irqBase,      // picIrqBase, lowestIrqBase to highestIrqBase
    colour,       // one of the colours; index is its colour class
    keySet,       // Key Definitions, an option table that also picks the command keys
    breakKey,     // breakKeyShift and breakKeyCode
    commandKeys,  // the command slots, each named by its own label
    directory,    // installDir
};

struct SettingEntry {
    const char* label;       // as the page item shows it, without padding
    SettingKind kind;
    const Setting* setting;  // option and keySet only
    std::uint8_t index;      // colour only
};

inline constexpr SettingEntry settingTable[] = {
    // Debugging
    {"Keyboard Keeper", SettingKind::option, &setting::keyboardKeeper, 0},
    {"PIC Keeper IRQ Base", SettingKind::irqBase, nullptr, 0},
    {"Switch DOS PID", SettingKind::option, &setting::switchPid, 0},
    {"Expression Language", SettingKind::option, &setting::exprLanguage, 0},
    {"Default Radix", SettingKind::option, &setting::defaultRadix, 0},
    {"Default Expression Format", SettingKind::option, &setting::exprFormat, 0},
    // Screen
    {"Screen Height", SettingKind::option, &setting::screenHeight, 0},
    {"Restrict Height changes", SettingKind::option, &setting::restrictHeight, 0},
    {"Default Output Mode", SettingKind::option, &setting::outputMode, 0},
    {"Default Swapping Mode", SettingKind::option, &setting::swapMode, 0},
    {"Default Swapping Type", SettingKind::option, &setting::swapType, 0},
    {"VGA Palette Saving", SettingKind::option, &setting::paletteSaving, 0},
    {"EGA/VGA Complete Save", SettingKind::option, &setting::completeSave, 0},
    {"Byte Decoding", SettingKind::option, &setting::byteDecoding, 0},
    {"Unassembly Case", SettingKind::option, &setting::unassemblyCase, 0},
    {"Horizontal Register Window", SettingKind::option, &setting::horizRegs, 0},
    {"Vertical Register Window", SettingKind::option, &setting::vertRegs, 0},
    {"Online Help", SettingKind::option, &setting::onlineHelp, 0},
    // Colours
    {"Normal Text", SettingKind::colour, nullptr, colourClass::normalText},
    {"Border", SettingKind::colour, nullptr, colourClass::border},
    {"Register Group 1", SettingKind::colour, nullptr, colourClass::registerGroup1},
    {"Register Group 2", SettingKind::colour, nullptr, colourClass::registerGroup2},
    {"Active Breakpoint", SettingKind::colour, nullptr, colourClass::activeBreakpoint},
    {"Disabled Breakpoint", SettingKind::colour, nullptr, colourClass::disabledBreakpoint},
    {"CS:IP Bar", SettingKind::colour, nullptr, colourClass::csIpBar},
    {"CS:IP at Active Breakpoint", SettingKind::colour, nullptr, colourClass::csIpAtActive},
    {"CS:IP at Disabled Breakpoint", SettingKind::colour, nullptr, colourClass::csIpAtDisabled},
    {"AsmCursor Inactive", SettingKind::colour, nullptr, colourClass::asmCursorInactive},
    {"AsmCursor Active", SettingKind::colour, nullptr, colourClass::asmCursorActive},
    {"FL set", SettingKind::colour, nullptr, colourClass::flagSet},
    {"FL clear", SettingKind::colour, nullptr, colourClass::flagClear},
    {"Help Topic Link", SettingKind::colour, nullptr, colourClass::helpTopicLink},
    // Keys
    {"Key Definitions", SettingKind::keySet, &setting::keySet, 0},
    {"Break key", SettingKind::breakKey, nullptr, 0},
    {"Customise Keys", SettingKind::commandKeys, nullptr, 0},
    // The main menu's Directory window
    {"Directory", SettingKind::directory, nullptr, 0},
};

constexpr std::size_t settingCount = std::size(settingTable);

// Whether an entry has an option table.
constexpr bool hasOptionTable(SettingKind kind) { return kind == SettingKind::option || kind == SettingKind::keySet; }

// The position of the entry of an option setting, or of the entry of a kind
// (and colour class); settingCount when there is none, which no table
// indexed with it accepts at compile time. A setting is known by its field
// (no two settings share one), not by its address, which a compiler may not
// compare at compile time (GCC with the sanitizers).
constexpr std::size_t settingEntry(const Setting& s) {
    const auto sameField = [&](const SettingEntry& e) {
        return hasOptionTable(e.kind) && e.setting->kind == s.kind && e.setting->offset == s.offset &&
               e.setting->mask == s.mask;
    };
    std::size_t i = 0;
    while (i < settingCount && !sameField(settingTable[i])) {
        ++i;
    }
    return i;
}
constexpr std::size_t settingEntry(SettingKind kind, std::uint8_t index = 0) {
    std::size_t i = 0;
    while (i < settingCount && (settingTable[i].kind != kind || settingTable[i].index != index)) {
        ++i;
    }
    return i;
}

// The longest label: the Colours page's items are 28 characters wide.
constexpr std::size_t longestSettingLabel() {
    std::size_t longest = 0;
    for (const SettingEntry& e : settingTable) {
        std::size_t n = 0;
        while (e.label[n] != 0) {
            ++n;
        }
        longest = n > longest ? n : longest;
    }
    return longest;
}

namespace settingTableChecks {
// Each entry is found again by what it stands for (no two entries for one
// field; an option entry without its setting does not compile), only
// colours have an index, and each colour class has its entry.
constexpr bool wellFormed() {
    for (std::size_t i = 0; i < settingCount; ++i) {
        const SettingEntry& e = settingTable[i];
        if (e.kind != SettingKind::colour && e.index != 0) {
            return false;
        }
        if ((hasOptionTable(e.kind) ? settingEntry(*e.setting) : settingEntry(e.kind, e.index)) != i) {
            return false;
        }
    }
    for (std::uint8_t c = 0; c < rec::colourCount; ++c) {
        if (settingEntry(SettingKind::colour, c) == settingCount) {
            return false;
        }
    }
    return true;
}
static_assert(wellFormed());
static_assert(longestSettingLabel() <= 28);
}  // namespace settingTableChecks

}  // namespace kqv
