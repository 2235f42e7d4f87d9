#include "screen/files/kept_record.h"

namespace kqv {

ConfigRecord keptRecord{};
FileIdentity keptFile{};

void keepRecord() { keptRecord = workingRecord; }

// All 158 bytes are compared, the checksum word set alike in both copies.
bool recordChanged() {
    ConfigRecord working = workingRecord;
    working.setWord(rec::checksum, keptRecord.word(rec::checksum));
    return working.bytes != keptRecord.bytes;
}

void resetKeptRecord() {
    keptRecord = ConfigRecord{};
    keptFile = FileIdentity{};
}

}  // namespace kqv
