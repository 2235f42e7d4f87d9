// Scan and patch on real files. The input's bytes become a file (its record
// block's CRC made right when the input asks), writable or read-only, with
// one file service failing or none; the file is scanned, read as a record,
// patched, and replaced by a configuration file. Checked against a plain
// reference scan: what is found, the record read, whether the patch and the
// save succeed. A patch writes only the record block, keeps the file's size
// and times, and leaves the CRC matching; any refusal leaves the file
// byte-identical with its size and times; a save leaves exactly the 158
// bytes of the record; no handle or descriptor stays open.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/files/byte_reader.h"
#include "core/files/file_access.h"
#include "core/files/record_files.h"
#include "core/files/record_update.h"
#include "core/record/record.h"
#include "fuzz_support.h"
#include "support/faulty_files.h"
#include "support/record_writes.h"
#include "support/temp_dir.h"

using namespace kqv;
using kqv::fuzz::Bytes;
using kqv::fuzz::ReferenceScan;

namespace {

enum class Fault : std::uint8_t { none, open, read, seek, getStamp };

constexpr timespec oldTime{1000000000, 123456789};

struct Stat {
    off_t size = -1;
    timespec mtime{};
};

Stat statOf(const std::string& path) {
    struct stat st {};
    Stat s;
    if (stat(path.c_str(), &st) == 0) {
        s.size = st.st_size;
        s.mtime = st.st_mtim;
    }
    return s;
}

bool sameStat(const Stat& a, const Stat& b) {
    return a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec;
}

void place(const std::string& path, const Bytes& content, bool readOnly) {
    ::chmod(path.c_str(), 0600);
    test::writeBytes(path, content);
    const timespec times[2] = {oldTime, oldTime};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    ::chmod(path.c_str(), readOnly ? 0444 : 0644);
}

void scan(const std::string& path, const ReferenceScan& ref, Fault fault) {
    platform::FileHandle handle = platform::noFile;
    if (!platform::files().openForRead(path.c_str(), handle)) {
        FUZZ_CHECK(fault == Fault::open);
        return;
    }
    readerStart(handle);
    std::uint16_t crc = 0;
    const bool complete = scanExecutable(crc);
    platform::files().close(handle);
    if (fault == Fault::read) {
        FUZZ_CHECK(!complete);
        return;
    }
    FUZZ_CHECK(complete == ref.complete);
    FUZZ_CHECK(recordFound == ref.found);
    if (ref.found) {
        FUZZ_CHECK(recordOffset == ref.offset);
    }
    if (complete) {
        FUZZ_CHECK(storedCrc == ref.storedCrc && crc == ref.crc);
    }
}

void readRecord(const std::string& path, const Bytes& content, const ReferenceScan& ref, Fault fault) {
    ConfigRecord first{};
    std::copy_n(content.begin(), std::min(content.size(), recordSize), first.bytes.begin());
    const bool config = content.size() >= recordSize && validateRecord(first);
    const bool configLike = content.size() >= rec::signatureSize &&
                            std::memcmp(content.data(), rec::signatureText, rec::signatureSize) == 0;
    ConfigRecord got{};
    RecordSource source;
    const bool ok = readAnyRecord(path.c_str(), got, source).done();
    const bool isConfig = source.isConfig;
    if (fault == Fault::open || fault == Fault::read) {
        FUZZ_CHECK(!ok);
        return;
    }
    if (config) {
        FUZZ_CHECK(ok && isConfig && got == first);
    } else if (configLike || !ref.crcMatches() || fault == Fault::seek) {
        FUZZ_CHECK(!ok && !isConfig);
    } else {
        // Only a record of the known version is passed on.
        const std::size_t version = ref.offset + rec::version;
        const bool known = content[version] == (rec::currentVersion & 0xFF) &&
                           content[version + 1] == (rec::currentVersion >> 8);
        FUZZ_CHECK(ok == known && !isConfig);
        if (known) {
            FUZZ_CHECK(std::equal(got.bytes.begin(), got.bytes.end(),
                                  content.begin() + static_cast<std::ptrdiff_t>(ref.offset)));
        }
    }
}

// Whether the file starts with a valid configuration record.
bool startsAsConfig(const Bytes& content) {
    ConfigRecord first{};
    std::copy_n(content.begin(), std::min(content.size(), recordSize), first.bytes.begin());
    return content.size() >= recordSize && validateRecord(first);
}

// The record through the one update routine, as the full-screen program
// and the command line write it.
bool update(const std::string& path, UpdateTarget target, ConfigRecord& record) {
    const FileOutcome outcome = test::writeThrough(path, target, record);
    FUZZ_CHECK(outcome.changed == outcome.done());
    return outcome.done();
}

void patch(const std::string& path, const Bytes& content, const ReferenceScan& ref, ConfigRecord record,
           bool readOnly, Fault fault) {
    const Stat was = statOf(path);
    const bool ok = update(path, UpdateTarget::executable, record);
    const Bytes now = test::readBytes(path);
    FUZZ_CHECK(sameStat(statOf(path), was));
    // A configuration file is no executable, whatever follows its record.
    const bool config = ref.found && ref.offset == 0 && startsAsConfig(content);
    const bool expected = ref.crcMatches() && !readOnly && fault == Fault::none && !config;
    FUZZ_CHECK(ok == expected);
    if (!ok) {
        FUZZ_CHECK(now == content);
        return;
    }
    FUZZ_CHECK(validateRecord(record));
    Bytes wanted = content;
    std::copy(record.bytes.begin(), record.bytes.end(), wanted.begin() + static_cast<std::ptrdiff_t>(ref.offset));
    FUZZ_CHECK(now == wanted);
    FUZZ_CHECK(fuzz::referenceScan(now).crcMatches());
}

// A save over the file, which only an empty file or a configuration file
// takes: afterwards the 158 bytes of the record, or on a refusal the file as
// it was; no new file left behind either way.
void save(const std::string& path, const Bytes& content, ConfigRecord record, bool readOnly,
          test::FaultyFiles& f, bool failCommit) {
    f.failCommit = failCommit;
    const std::size_t entries = fuzz::scratchEntries();
    const bool ok = update(path, UpdateTarget::configuration, record);
    f.failCommit = false;
    FUZZ_CHECK(fuzz::scratchEntries() == entries);
    const bool replaceable = content.empty() || startsAsConfig(content);
    FUZZ_CHECK(ok == (!readOnly && !failCommit && replaceable));
    const Bytes now = test::readBytes(path);
    if (ok) {
        FUZZ_CHECK(validateRecord(record));
        FUZZ_CHECK(now == Bytes(record.bytes.begin(), record.bytes.end()));
    } else {
        FUZZ_CHECK(now == content);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::FaultyFiles faulty;
    static const std::string exe = std::string(fuzz::scratchDir()) + "/KQV.EXE";
    static const int descriptors = fuzz::openDescriptors();
    platform::setFiles(faulty);

    kqv::fuzz::Input in(data, size);
    const std::uint8_t mode = in.byte();
    const bool seal = (mode & 1) != 0;
    const bool readOnly = (mode & 2) != 0;
    const auto fault = static_cast<Fault>((mode >> 2) % 8 < 4 ? 0 : (mode >> 2) % 8 - 3);
    const bool failCommit = (mode & 0x80) != 0;
    ConfigRecord record = defaultRecord;
    for (std::size_t i = 0; i < rec::colourCount; ++i) {
        record.setByte(rec::colours + i, in.byte());
    }
    Bytes content = in.take(1 << 16);
    if (seal) {
        fuzz::sealCrc(content);
    }
    const ReferenceScan ref = fuzz::referenceScan(content);

    resetRecordFiles();
    place(exe, content, readOnly);
    faulty.failOpen = fault == Fault::open;
    faulty.failRead = fault == Fault::read;
    faulty.failSeek = fault == Fault::seek;
    faulty.failGetStamp = fault == Fault::getStamp;
    scan(exe, ref, fault);
    readRecord(exe, content, ref, fault);
    patch(exe, content, ref, record, readOnly, fault);
    faulty.failOpen = faulty.failRead = faulty.failSeek = faulty.failGetStamp = false;
    FUZZ_CHECK(faulty.openHandles == 0);

    place(exe, content, readOnly);
    save(exe, content, record, readOnly, faulty, failCommit);
    FUZZ_CHECK(faulty.openHandles == 0);
    FUZZ_CHECK(fuzz::openDescriptors() == descriptors);
    return 0;
}
