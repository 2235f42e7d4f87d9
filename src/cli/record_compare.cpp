#include "cli/record_compare.h"

#include "cli/cli_settings.h"
#include "cli/cli_values.h"

namespace kqv::cli {

namespace {

// The position of the directory's terminator, or the field's size when it
// has none.
std::size_t directoryEnd(const ConfigRecord& r) {
    std::size_t i = 0;
    while (i < rec::installDirSize && r.byte(rec::installDir + i) != 0) {
        ++i;
    }
    return i;
}

// The bits of the byte at offset that no setting shows in either record.
std::uint8_t hiddenBits(std::size_t offset, const ConfigRecord& a, const ConfigRecord& b) {
    auto ofWord = [offset](std::size_t field, std::uint16_t free) {
        return static_cast<std::uint8_t>(offset == field ? free & 0xFF : free >> 8);
    };
    if (offset == rec::flagsA || offset == rec::flagsA + 1) {
        return ofWord(rec::flagsA, rec::flagsAFree);
    }
    if (offset == rec::flagsB || offset == rec::flagsB + 1) {
        return ofWord(rec::flagsB, rec::flagsBFree);
    }
    if (offset >= rec::installDir && offset < rec::installDir + rec::installDirSize) {
        const std::size_t i = offset - rec::installDir;
        return i > directoryEnd(a) && i > directoryEnd(b) ? 0xFF : 0;
    }
    if (offset >= rec::customKeys) {
        return !hasCustomKeys(a) && !hasCustomKeys(b) ? 0xFF : 0;
    }
    return 0;
}

std::string valueIn(const SettingList& list, const std::string& name) {
    for (const auto& [n, v] : list) {
        if (n == name) {
            return v;
        }
    }
    return "(none)";
}

}  // namespace

SettingList settingsOf(const ConfigRecord& r) {
    SettingList list;
    const bool keys = hasCustomKeys(r);
    for (const NamedSetting& s : namedSettings()) {
        if (s.kind != Kind::commandKey || keys) {
            list.emplace_back(s.name, showValue(r, s));
        }
    }
    return list;
}

std::string differences(const ConfigRecord& a, const ConfigRecord& b) {
    const SettingList la = settingsOf(a);
    const SettingList lb = settingsOf(b);
    std::string text;
    for (const NamedSetting& s : namedSettings()) {
        const std::string va = valueIn(la, s.name);
        const std::string vb = valueIn(lb, s.name);
        if (va != vb) {
            text += s.name + ": " + va + " -> " + vb + "\n";
        }
    }
    // Runs of hidden differing offsets, as "11, 75-105".
    std::string offsets;
    for (std::size_t i = 0; i < recordSize; ++i) {
        auto differs = [&](std::size_t k) {
            return k < recordSize && (k < rec::checksum || k > rec::checksum + 1) &&
                   ((a.byte(k) ^ b.byte(k)) & hiddenBits(k, a, b)) != 0;
        };
        if (!differs(i)) {
            continue;
        }
        std::size_t last = i;
        while (differs(last + 1)) {
            ++last;
        }
        offsets += (offsets.empty() ? "" : ", ") + std::to_string(i);
        if (last > i) {
            offsets += "-" + std::to_string(last);
        }
        i = last;
    }
    if (!offsets.empty()) {
        text += "record bytes no setting shows differ at offsets " + offsets + "\n";
    }
    return text;
}

Checksum checksumOf(const ConfigRecord& r, bool isConfig) {
    if (recordChecksum(r) == r.word(rec::checksum)) {
        return Checksum::valid;
    }
    return !isConfig && r.word(rec::checksum) == 0 ? Checksum::unset : Checksum::mismatch;
}

const char* checksumName(Checksum c) {
    switch (c) {
        case Checksum::valid: return "valid";
        case Checksum::unset: return "unset";
        case Checksum::mismatch: return "mismatch";
    }
    return "";
}

}  // namespace kqv::cli
