#include "core/files/record_update.h"

#include <cerrno>
#include <cstring>

#include "core/files/byte_reader.h"
#include "core/files/file_access.h"

namespace kqv {

namespace {

using platform::FileError;
using platform::NodeKind;

char resolvedPath[platform::pathCapacity];

// One update, step by step; each step false once it has recorded why.
class Update {
public:
    Update(const UpdateRequest& request, UpdateResult& result)
        : rq(request), rs(result), out(result.outcome), asConfig(request.target == UpdateTarget::configuration) {}

    void run();

private:
    const UpdateRequest& rq;
    UpdateResult& rs;
    FileOutcome& out;
    bool asConfig;
    platform::FileInfo info{};
    OpenFile file;
    platform::FileStamp stamp{};

    FileFailure refusal() const { return asConfig ? FileFailure::cannotCreate : FileFailure::cannotOpen; }
    bool mayWrite();
    bool readWhatItHolds();
    bool readConfigTarget();
    bool readExecutableTarget();
    bool readEitherTarget();
    bool startsAsConfig();
    bool makeRecord();
    bool same() const;
    bool changedOnDisk() const;
    bool writeConfig();
    bool copyTail(FileHandle into);
    bool patch();
};

// The caller may write the file (and, for a configuration file, put a new
// one beside it).
bool Update::mayWrite() {
    if (info.writeError.any()) {
        return out.fail(refusal(), info.writeError);
    }
    return !asConfig || !info.directoryError.any() || out.fail(refusal(), info.directoryError);
}

bool Update::readWhatItHolds() {
    if (info.kind == NodeKind::missing) {
        // Only a configuration file is made new.
        return asConfig || out.fail(FileFailure::cannotOpen, FileError::system(ENOENT));
    }
    if (asConfig && info.size == 0) {
        return true;
    }
    // An executable is patched through the handle it was checked through.
    const bool patching = !asConfig && rq.mode == UpdateMode::write && !info.writeError.any();
    const bool opened = patching ? platform::files().openForUpdate(resolvedPath, file.handle())
                                 : platform::files().openForRead(resolvedPath, file.handle());
    if (!opened) {
        return out.failHere(asConfig ? FileFailure::unreadable : FileFailure::cannotOpen);
    }
    switch (rq.target) {
        case UpdateTarget::configuration: return readConfigTarget();
        case UpdateTarget::executable:
        case UpdateTarget::anyRecord: return readExecutableTarget();
        case UpdateTarget::asItIs: return readEitherTarget();
    }
    return false;
}

// A configuration file replaces an empty file or a configuration file, and
// nothing else.
bool Update::readConfigTarget() {
    RecordSource& source = rs.source;
    FileOutcome read;
    if (readRecordFrom(file.handle(), rs.old, source, read)) {
        rs.held = source.isConfig;
        return source.isConfig || out.fail(FileFailure::holdsRecordBlock);
    }
    switch (read.failure) {
        case FileFailure::read:
        case FileFailure::seek: return out.fail(read.failure, read.why);
        case FileFailure::noRecord: return out.fail(FileFailure::notConfigFile);
        default: break;
    }
    return out.fail(source.found ? FileFailure::holdsRecordBlock : FileFailure::damagedConfig);
}

// An executable's record is found in one pass over the file, which must
// hold a record block, not be a configuration file, and check.
bool Update::readExecutableTarget() {
    const FileHandle handle = file.handle();
    if (!getFileStamp(handle, stamp, out)) {
        return false;
    }
    readerStart(handle);
    std::uint16_t crc = 0;
    const bool scanned = scanExecutable(crc, &rs.old);
    if (recordFound && recordOffset == 0 && startsAsConfig()) {
        if (rq.target == UpdateTarget::anyRecord) {
            asConfig = true;
            return seekFromStart(handle, 0, out) && readConfigTarget();
        }
        return out.fail(FileFailure::notExecutable);
    }
    if (!scanned) {
        const FileOutcome why = scanFailure();
        return out.fail(why.failure, why.why);
    }
    if (crc != storedCrc) {
        return out.fail(FileFailure::modifiedExe);
    }
    rs.source = {false, true, recordOffset};
    rs.held = true;
    return true;
}

// The start of the file is a valid configuration record.
bool Update::startsAsConfig() {
    ConfigRecord start;
    std::uint16_t got = 0;
    FileOutcome ignored;
    return seekFromStart(file.handle(), 0, ignored) &&
           readSome(file.handle(), start.bytes.data(), recordSize, got, ignored) && got == recordSize &&
           validateRecord(start);
}

// The file is written as what it is, and must hold a record to change.
bool Update::readEitherTarget() {
    const RecordSource& source = rs.source;
    if (!readRecordFrom(file.handle(), rs.old, rs.source, out) || !getFileStamp(file.handle(), stamp, out)) {
        return false;
    }
    rs.held = true;
    asConfig = source.isConfig;
    recordOffset = source.offset;
    return true;
}

bool Update::makeRecord() {
    if (rq.record != nullptr) {
        rs.written = *rq.record;
        return true;
    }
    rs.written = rs.old;
    if (!rq.change->change(rs.written)) {
        return out.fail(FileFailure::changeRefused);
    }
    storeChecksum(rs.written);
    return true;
}

// The file holds exactly the bytes the update would leave in it.
bool Update::same() const {
    if (!rs.held || rs.old != rs.written) {
        return false;
    }
    return !asConfig || rq.keepTail || info.size == recordSize;
}

bool Update::changedOnDisk() const {
    if (rq.expected == nullptr || !rq.expected->known || info.kind == NodeKind::missing ||
        std::strcmp(rq.expected->path, resolvedPath) != 0) {
        return false;
    }
    return !sameFile(*rq.expected, info, rs.held ? &rs.old : nullptr);
}

// Copies what the file held after its record to the new file.
bool Update::copyTail(FileHandle into) {
    if (!file.isOpen()) {
        return true;  // a new or empty file holds nothing to keep
    }
    if (!seekFromStart(file.handle(), recordSize, out)) {
        return false;
    }
    std::uint8_t buffer[512];
    for (;;) {
        std::uint16_t got = 0;
        if (!readSome(file.handle(), buffer, sizeof buffer, got, out)) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (!writeExact(into, buffer, got, out)) {
            return false;
        }
    }
}

// The new contents replace the old file only once they are complete and
// on the disk; closing an uncommitted file leaves the old one.
bool Update::writeConfig() {
    OpenFile created;
    const FileHandle& handle = created.handle();
    if (!createFile(resolvedPath, created.handle(), out) ||
        !writeExact(handle, rs.written.bytes.data(), recordSize, out) || (rq.keepTail && !copyTail(handle))) {
        return false;
    }
    // Some systems put no file in place of one that is still open.
    if (file.isOpen()) {
        FileOutcome ignored;
        file.close(ignored);
    }
    if (!commitFile(handle, out)) {
        return false;
    }
    out.changed = true;
    FileIdentity& id = rs.identity;
    id.known = platform::files().describe(handle, id.info);
    std::memcpy(id.path, resolvedPath, sizeof id.path);
    id.record = rs.written;
    // Once the new file is in place, a failed close loses nothing.
    FileOutcome ignored;
    created.close(ignored);
    return true;
}

// The record and the times are flushed to the disk before the file is
// closed: a failed flush is a write error, and once it has succeeded the
// close has nothing left to lose, so its result is ignored.
bool Update::patch() {
    const FileHandle handle = file.handle();
    if (!seekFromStart(handle, recordOffset, out) || !writeExact(handle, rs.written.bytes.data(), recordSize, out)) {
        return false;
    }
    FileOutcome times;
    const bool timesKept = !rq.keepTimes || setFileStamp(handle, stamp, times);
    if (!commitFile(handle, out)) {
        return false;
    }
    out.changed = true;
    if (!timesKept) {
        out.fail(FileFailure::timesNotKept, times.why);
    }
    FileOutcome ignored;
    file.close(ignored);
    return true;
}

void Update::run() {
    out.file = rq.name;
    if (rq.record != nullptr) {
        storeChecksum(*rq.record);
    }
    if (!platform::files().resolve(rq.name, resolvedPath, sizeof resolvedPath, info)) {
        out.failHere(refusal());
        return;
    }
    if (info.kind != NodeKind::missing && info.kind != NodeKind::regular) {
        out.fail(refusal(), FileError::notRegular(info.kind));
        return;
    }
    const UpdateLock lock(resolvedPath, out);
    // What is always written is refused first when it may not be, as
    // opening it for the write would refuse it.
    const bool kindKnown = rq.target == UpdateTarget::configuration || rq.target == UpdateTarget::executable;
    if (!lock.held() || (!rq.skipWhenSame && kindKnown && !mayWrite()) ||
        !readWhatItHolds() || !makeRecord()) {
        return;
    }
    const bool unchanged = same();
    if (unchanged && rq.skipWhenSame && rq.mode != UpdateMode::check) {
        return;
    }
    if (!mayWrite()) {
        return;
    }
    if (!asConfig && rq.keepTimes && !info.maySetTimes) {
        out.fail(FileFailure::timesNotKeepable, FileError::system(EPERM));
        return;
    }
    if (changedOnDisk()) {
        out.fail(FileFailure::changedOnDisk);
        return;
    }
    if (rq.mode != UpdateMode::write) {
        out.changed = !unchanged || rq.mode == UpdateMode::check;
        return;
    }
    if (asConfig) {
        writeConfig();
    } else {
        patch();
    }
}

}  // namespace

void updateRecordFile(const UpdateRequest& request, UpdateResult& result) {
    result = UpdateResult{};
    Update(request, result).run();
}

}  // namespace kqv
