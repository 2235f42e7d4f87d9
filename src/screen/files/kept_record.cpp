#include "screen/files/kept_record.h"

#include <algorithm>

namespace kqv {

ConfigRecord keptRecord{};
FileIdentity keptFile{};

void keepRecord() { keptRecord = workingRecord; }

bool recordChanged() {
    const auto& a = workingRecord.bytes;
    const auto& b = keptRecord.bytes;
    return !std::equal(a.begin(), a.begin() + rec::checksum, b.begin()) ||
           !std::equal(a.begin() + rec::version, a.end(), b.begin() + rec::version);
}

void resetKeptRecord() {
    keptRecord = ConfigRecord{};
    keptFile = FileIdentity{};
}

}  // namespace kqv
