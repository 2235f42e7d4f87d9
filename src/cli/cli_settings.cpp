#include "cli/cli_settings.h"

#include <array>
#include <vector>

#include "core/keys/command_key_names.h"
#include "core/record/colour_classes.h"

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
    {"colour.Normal Text", Kind::colour, nullptr, colourClass::normalText},
    {"colour.Border", Kind::colour, nullptr, colourClass::border},
    {"colour.Register Group 1", Kind::colour, nullptr, colourClass::registerGroup1},
    {"colour.Register Group 2", Kind::colour, nullptr, colourClass::registerGroup2},
    {"colour.Active Breakpoint", Kind::colour, nullptr, colourClass::activeBreakpoint},
    {"colour.Disabled Breakpoint", Kind::colour, nullptr, colourClass::disabledBreakpoint},
    {"colour.CS:IP Bar", Kind::colour, nullptr, colourClass::csIpBar},
    {"colour.CS:IP at Active Breakpoint", Kind::colour, nullptr, colourClass::csIpAtActive},
    {"colour.CS:IP at Disabled Breakpoint", Kind::colour, nullptr, colourClass::csIpAtDisabled},
    {"colour.AsmCursor Inactive", Kind::colour, nullptr, colourClass::asmCursorInactive},
    {"colour.AsmCursor Active", Kind::colour, nullptr, colourClass::asmCursorActive},
    {"colour.FL set", Kind::colour, nullptr, colourClass::flagSet},
    {"colour.FL clear", Kind::colour, nullptr, colourClass::flagClear},
    {"colour.Help Topic Link", Kind::colour, nullptr, colourClass::helpTopicLink},
    {"Key Definitions", Kind::keySet, &setting::keySet, 0},
    {"Break key", Kind::breakKey, nullptr, 0},
    {"Break key bytes", Kind::breakKeyBytes, nullptr, 0},
};

// Each colour byte of the record is named exactly once.
constexpr bool coloursNamedOnce() {
    std::array<bool, rec::colourCount> named{};
    std::size_t count = 0;
    for (const Entry& e : entries) {
        if (e.kind == Kind::colour) {
            if (e.index >= rec::colourCount || named[e.index]) {
                return false;
            }
            named[e.index] = true;
            ++count;
        }
    }
    return count == rec::colourCount;
}
static_assert(coloursNamedOnce());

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
