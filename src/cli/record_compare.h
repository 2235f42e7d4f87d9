#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/record/record.h"

namespace kqv::cli {

using SettingList = std::vector<std::pair<std::string, std::string>>;

// Every shown setting of a record, in page order, as NAME and VALUE; the
// key.* settings only when the record holds custom keys.
SettingList settingsOf(const ConfigRecord& r);

// What differs between two records, as diff prints it: a line
// "NAME: A -> B" for each setting whose shown value differs, then one line
// naming the record offsets whose bytes differ where no setting shows them
// (free flag bits, bytes after the directory's terminator, an unused key
// table). The checksum word is left out. Empty when the records are the
// same in every other byte.
std::string differences(const ConfigRecord& a, const ConfigRecord& b);

// How a record's checksum word stands: right; 0000h in an executable as
// shipped, never computed; or wrong.
enum class Checksum { valid, unset, mismatch };
Checksum checksumOf(const ConfigRecord& r, bool isConfig);
const char* checksumName(Checksum c);

}  // namespace kqv::cli
