#include "cli/cli_settings.h"

#include <array>
#include <vector>

#include "core/keys/command_key_names.h"

namespace kqv::cli {

namespace {

struct Entry {
    const char* label;
    Kind kind;
    const Setting* setting;
    std::uint8_t index;
};

// The pages' labels; command keys follow from their own labels.
constexpr Entry entries[] = {
    {"Keyboard Keeper", Kind::option, &setting::keyboardKeeper, 0},
    {"PIC Keeper IRQ Base", Kind::irqBase, nullptr, 0},
    {"Switch DOS PID", Kind::option, &setting::switchPid, 0},
    {"Expression Language", Kind::option, &setting::exprLanguage, 0},
    {"Default Radix", Kind::option, &setting::defaultRadix, 0},
    {"Default Expression Format", Kind::option, &setting::exprFormat, 0},
    {"Screen Height", Kind::option, &setting::screenHeight, 0},
    {"Restrict Height changes", Kind::option, &setting::restrictHeight, 0},
    {"Default Output Mode", Kind::option, &setting::outputMode, 0},
    {"Default Swapping Mode", Kind::option, &setting::swapMode, 0},
    {"Default Swapping Type", Kind::option, &setting::swapType, 0},
    {"VGA Palette Saving", Kind::option, &setting::paletteSaving, 0},
    {"EGA/VGA Complete Save", Kind::option, &setting::completeSave, 0},
    {"Byte Decoding", Kind::option, &setting::byteDecoding, 0},
    {"Unassembly Case", Kind::option, &setting::unassemblyCase, 0},
    {"Horizontal Register Window", Kind::option, &setting::horizRegs, 0},
    {"Vertical Register Window", Kind::option, &setting::vertRegs, 0},
    {"Online Help", Kind::option, &setting::onlineHelp, 0},
    {"colour.Normal Text", Kind::colour, nullptr, 0},
    {"colour.Border", Kind::colour, nullptr, 1},
    {"colour.Register Group 1", Kind::colour, nullptr, 2},
    {"colour.Register Group 2", Kind::colour, nullptr, 13},
    {"colour.Active Breakpoint", Kind::colour, nullptr, 3},
    {"colour.Disabled Breakpoint", Kind::colour, nullptr, 12},
    {"colour.CS:IP Bar", Kind::colour, nullptr, 4},
    {"colour.CS:IP at Active Breakpoint", Kind::colour, nullptr, 5},
    {"colour.CS:IP at Disabled Breakpoint", Kind::colour, nullptr, 6},
    {"colour.AsmCursor Inactive", Kind::colour, nullptr, 7},
    {"colour.AsmCursor Active", Kind::colour, nullptr, 8},
    {"colour.FL set", Kind::colour, nullptr, 9},
    {"colour.FL clear", Kind::colour, nullptr, 10},
    {"colour.Help Topic Link", Kind::colour, nullptr, 11},
    {"Key Definitions", Kind::keySet, &setting::keySet, 0},
    {"Break key", Kind::breakKey, nullptr, 0},
    {"Break key bytes", Kind::breakKeyBytes, nullptr, 0},
};

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::vector<NamedSetting> build() {
    std::vector<NamedSetting> all;
    for (const Entry& e : entries) {
        std::string_view label = e.label;
        std::string prefix;
        if (label.starts_with("colour.")) {
            prefix = "colour.";
            label.remove_prefix(prefix.size());
        }
        all.push_back({prefix + settingName(label), e.kind, e.setting, e.index});
    }
    for (std::size_t slot = 0; slot < commandCount; ++slot) {
        all.push_back({"key." + settingName(CommandLabels[slot]), Kind::commandKey, nullptr,
                       static_cast<std::uint8_t>(slot)});
    }
    all.push_back({"directory", Kind::directory, nullptr, 0});
    return all;
}

}  // namespace

std::string settingName(std::string_view label) {
    std::string name;
    bool gap = false;
    for (char c : label) {
        if (!isAlnum(c)) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) {
            name.push_back('-');
        }
        gap = false;
        name.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return name;
}

std::span<const NamedSetting> namedSettings() {
    static const std::vector<NamedSetting> all = build();
    return all;
}

const NamedSetting* findSetting(std::string_view name) {
    for (const NamedSetting& s : namedSettings()) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

}  // namespace kqv::cli
