/*
 * Builds, once, the command line's list of named settings from the core's settingTable, and looks
 * names up in it. build walks the table in order and makes one NamedSetting per entry, with two
 * exceptions: the break key gives two, its name and that name plus "-bytes", and the command-key
 * entry gives one per slot, up to commandCount. namedSettings keeps the list in a function-local
 * static, built on the first call and shared by every later one, and findSetting scans it front to
 * back. settingName makes the name each entry carries.
 */
#include "cli/cli_settings.h"

#include <vector>

#include "core/keys/command_key_names.h"
#include "core/record/setting_table.h"

namespace kqv::cli {

namespace {

// Only ASCII letters and digits count, whatever the locale, so settingName treats any other byte
// as a separator.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The command line's view of the core's setting table: colours named
// "colour." and their label, the break key also as its bytes, each command
// slot "key." and its label.
Kind kindOf(SettingKind kind) {
    switch (kind) {
        case SettingKind::option: return Kind::option;
        case SettingKind::irqBase: return Kind::irqBase;
        case SettingKind::colour: return Kind::colour;
        case SettingKind::keySet: return Kind::keySet;
        case SettingKind::breakKey: return Kind::breakKey;
        case SettingKind::commandKeys: return Kind::commandKey;
        case SettingKind::directory: return Kind::directory;
    }
    // Each listed SettingKind returns inside the switch; this line keeps the function returning a
    // value for any other.
    return Kind::option;
}

std::vector<NamedSetting> build() {
    std::vector<NamedSetting> all;
    for (const SettingEntry& e : settingTable) {
        const Kind kind = kindOf(e.kind);
        switch (e.kind) {
            case SettingKind::colour:
                // A colour carries no Setting pointer; its index is the entry's own index.
                all.push_back({"colour." + settingName(e.label), kind, nullptr, e.index});
                break;
            case SettingKind::breakKey:
                all.push_back({settingName(e.label), kind, nullptr, 0});
                all.push_back({settingName(e.label) + "-bytes", Kind::breakKeyBytes, nullptr, 0});
                break;
            case SettingKind::commandKeys:
                for (std::size_t slot = 0; slot < commandCount; ++slot) {
                    // Slot labels come from CommandLabels, not from the entry's label, and the
                    // slot number becomes the index.
                    all.push_back({"key." + settingName(CommandLabels[slot]), kind, nullptr,
                                   static_cast<std::uint8_t>(slot)});
                }
                break;
            default:
                all.push_back({settingName(e.label), kind, e.setting, 0});
                break;
        }
    }
    return all;
}

}  // namespace

// Example: "Debug: Radix" gives "debug-radix". Separators before the first letter add nothing
// because name is still empty, and separators at the end only set gap, so no hyphen is written at
// either end.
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
    // The returned span points into this static vector, so it stays valid for the whole run.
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
