#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/record/record.h"

namespace kqv::cli {

using SettingList = std::vector<std::pair<std::string, std::string>>;

// Every shown setting of a record, in page order, as NAME and VALUE; the
// key.* settings only when the record holds custom keys.
SettingList settingsOf(const ConfigRecord& r);

// How a record's checksum word stands: right; 0000h in an executable as
// shipped, never computed; or wrong.
enum class Checksum { valid, unset, mismatch };
Checksum checksumOf(const ConfigRecord& r, bool isConfig);
const char* checksumName(Checksum c);

struct NamedSetting;

// One setting whose shown value differs between two records.
struct SettingChange {
    const NamedSetting* setting;
    std::string a, b;          // the values as show prints them, "(none)" where the record has none
    std::string aJson, bJson;  // the typed JSON values (settingJson), "null" where the record has none
};

// A record byte that differs where no setting shows it; a and b are the
// whole bytes, also where only some of their bits are hidden (a flag word).
struct ByteChange {
    std::size_t offset;
    std::uint8_t a, b;
};

// What differs between two records, as values.
struct RecordChanges {
    std::vector<SettingChange> settings;  // page order
    // The checksum states differ, or both are mismatch with different words.
    bool checksumDiffers = false;
    Checksum checksumA{}, checksumB{};
    std::uint16_t checksumWordA = 0, checksumWordB = 0;
    std::vector<ByteChange> bytes;  // every differing hidden byte, by offset

    bool empty() const { return settings.empty() && !checksumDiffers && bytes.empty(); }
};

// Compares record a (from a configuration file when aIsConfig, else from an
// executable) with b into into, which is cleared first.
//
// Settings: one change for each setting whose shown value differs; key.*
// settings exist only in a record with custom keys, so a key table in one
// record only gives a change from or to "(none)" (JSON null) for each slot.
//
// Hidden bytes: every byte whose differing bits no setting of either record
// shows: the free bits of the flag words, the signature and version, bytes
// after the directory's terminator in both, the key table when neither has
// custom keys. The checksum word is never one of them.
//
// Checksum: a change when the two states (checksumOf) differ, as an
// executable's zeroed word (valid -> unset), or when both are mismatch with
// different words. Two valid words follow the contents, reported already.
//
// a == nullptr: the target holds no record yet; every setting b shows
// changes from "(none)" (null), and there is no checksum or byte change.
void compareRecords(const ConfigRecord* a, bool aIsConfig, const ConfigRecord& b, bool bIsConfig,
                    RecordChanges& into);

// The lines diff prints, each ending in a newline, empty when c is:
//   NAME: A -> B                       per setting, in page order
//   record checksum: A -> B            the states, "mismatch (1A2Bh)" with its word
//   record bytes no setting shows differ at offsets 11, 75-105
//
// A value is printed as it stands unless that could be misread; then it is
// printed as a JSON string (quotes, backslash escapes, and every '>' as
// \u003e). That is when it is empty or "(none)" (the mark of no value),
// starts with '"', starts or ends with a blank (space, tab or no-break
// space), holds a control character, or holds "->" (so that no arrow can
// form across the separator either, as with "x ->" or "-> y"). So "->"
// occurs exactly once in every line, in its " -> ": A is the text before
// it, B the text after, and either is a JSON string exactly when it starts
// with '"'.
std::string changesText(const RecordChanges& c);

// The changes as JSON object members, without the braces, valid UTF-8:
//   "settings": [{"name": N, "a": A, "b": B}, ...]    A and B typed as show --json types them
//   "checksum": {"a": "valid", "b": "unset", "a_word": 0, "b_word": 0}, or null when unchanged
//   "bytes": [{"offset": 11, "a": 0, "b": 255}, ...]
std::string changesJson(const RecordChanges& c);

}  // namespace kqv::cli
