/*
 * Turns a failed file operation into the message the command line prints and the word a script
 * acts on. wordingOf maps each FileFailure to a kind, a fixed text and whether the system's reason
 * follows it. fileMessage builds the message from that wording and appends reasonOf's text in
 * parentheses. An unknown version is the exception: its message is formatted from the record's
 * version. failureKind gives the kind alone.
 */
#include "cli/file_messages.h"

#include <cstdio>
#include <cstring>

#include "core/record/record.h"

namespace kqv::cli {

namespace {

using platform::FileError;
using platform::NodeKind;

// A system error gives the C library's text for its code, or nothing when the code is 0. A file
// that is no regular file is named by its node kind, with a general wording for any other kind.
// Any cause not matched by the first switch also falls through to the node kind.
std::string reasonOf(const FileError& why) {
    switch (why.cause) {
        case FileError::Cause::system: return why.code != 0 ? std::strerror(why.code) : "";
        case FileError::Cause::readOnly: return "Read-only file";
        case FileError::Cause::notRegular: break;
    }
    switch (why.node) {
        case NodeKind::directory: return "Is a directory";
        case NodeKind::fifo: return "Is a FIFO";
        case NodeKind::device: return "Is a device";
        case NodeKind::socket: return "Is a socket";
        default: return "Is not a regular file";
    }
}

// Each %04X prints at least four hex digits, and a 16-bit value needs no more, so 64 bytes leave
// room to spare. For example, version 0x12 prints as "0012h".
std::string versionMessage(std::uint16_t version) {
    char text[64];
    std::snprintf(text, sizeof text, "record version %04Xh is not the known %04Xh", static_cast<unsigned>(version),
                  static_cast<unsigned>(rec::currentVersion));
    return text;
}

// Each failure as a script names it, its message, and whether the
// system's reason follows the message.
struct Wording {
    const char* kind;
    const char* text;
    bool withReason;
};

// none, unknownVersion and changeRefused carry empty text, so fileMessage returns an empty string
// for none and changeRefused. The final return covers any value outside the listed enumerators.
constexpr Wording wordingOf(FileFailure f) {
    switch (f) {
        case FileFailure::none: return {"", "", false};
        case FileFailure::cannotOpen: return {"cannot-open", "Unable to open file.", true};
        case FileFailure::cannotCreate: return {"cannot-create", "Unable to create file.", true};
        case FileFailure::read: return {"read", "Read Error.", true};
        case FileFailure::write: return {"write", "Write Error.", true};
        case FileFailure::seek: return {"seek", "Seek Error.", true};
        case FileFailure::close: return {"close", "Close Error.", true};
        case FileFailure::busy: return {"busy", "File is busy; try again.", false};
        case FileFailure::invalidConfig: return {"invalid-configuration", "Invalid KQV CFG file.", false};
        case FileFailure::unknownVersion: return {"unknown-version", "", false};
        case FileFailure::modifiedExe:
            return {"modified-executable", "the executable has been modified (its CRC does not match)", false};
        case FileFailure::noRecord: return {"no-record", "no configuration record found", false};
        case FileFailure::incompleteRecord: return {"incomplete-record", "the record block is incomplete", false};
        case FileFailure::holdsRecordBlock:
            return {"holds-record-block", "holds a KQV record; refusing to replace it with a configuration file "
                    "(use apply)",
                    false};
        case FileFailure::damagedConfig:
            return {"damaged-configuration", "is not a valid configuration file; refusing to replace it", false};
        case FileFailure::notConfigFile:
            return {"not-configuration", "is not a configuration file; refusing to replace it", false};
        case FileFailure::unreadable: return {"unreadable", "cannot be read; refusing to replace it", true};
        case FileFailure::notExecutable: return {"not-executable", "is a configuration file, not an executable", false};
        case FileFailure::timesNotKeepable:
            return {"times-not-keepable", "its date and time can be kept only by its owner; nothing written "
                    "(--touch writes it with the time of the change)",
                    false};
        case FileFailure::timesNotKept:
            return {"times-not-kept", "written, but its date and time could not be kept", true};
        case FileFailure::changedOnDisk:
            return {"changed-on-disk", "changed on disk since it was read; nothing written", false};
        case FileFailure::changeRefused: return {"refused", "", false};
    }
    return {"", "", false};
}

}  // namespace

// The kind is taken straight from the wording, so unknownVersion still yields "unknown-version"
// even though its message is built elsewhere.
const char* failureKind(FileFailure failure) { return wordingOf(failure).kind; }

std::string fileMessage(const FileOutcome& outcome) {
    // Handled before the wording because that entry's text is empty and the message must carry the
    // version numbers.
    if (outcome.failure == FileFailure::unknownVersion) {
        return versionMessage(outcome.version);
    }
    const Wording w = wordingOf(outcome.failure);
    std::string text = w.text;
    // Even when withReason is set, reasonOf may return nothing (a system error with code 0). In
    // that case no parentheses are added, and the message is just "Unable to open file." or
    // similar.
    const std::string reason = w.withReason ? reasonOf(outcome.why) : "";
    if (!reason.empty()) {
        text += " (" + reason + ")";
    }
    return text;
}

}  // namespace kqv::cli
