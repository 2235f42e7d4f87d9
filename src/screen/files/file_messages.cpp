#include "screen/files/file_messages.h"

#include <array>
#include <string_view>

namespace kqv {

namespace {

constexpr std::array<const char*, fileFailureCount> makeMessages() {
    std::array<const char*, fileFailureCount> m{};
    auto set = [&m](FileFailure f, const char* text) { m[static_cast<std::size_t>(f)] = text; };
    set(FileFailure::cannotOpen, openMessage);
    set(FileFailure::cannotCreate, createMessage);
    set(FileFailure::read, readMessage);
    set(FileFailure::write, writeMessage);
    set(FileFailure::busy, busyMessage);
    set(FileFailure::invalidConfig, invalidCfgMessage);
    set(FileFailure::unknownVersion, versionMessage);
    set(FileFailure::modifiedExe, modifiedMessage);
    set(FileFailure::holdsRecordBlock, executableMessage);
    set(FileFailure::notExecutable, configFileMessage);
    set(FileFailure::damagedConfig, invalidCfgMessage);
    set(FileFailure::notConfigFile, notConfigMessage);
    set(FileFailure::unreadable, openMessage);
    set(FileFailure::timesNotKeepable, timesNotKeepableMessage);
    set(FileFailure::timesNotKept, timesNotKeptMessage);
    set(FileFailure::changedOnDisk, changedOnDiskMessage);
    set(FileFailure::noRecord, noRecordMessage);
    set(FileFailure::incompleteRecord, cutRecordMessage);
    return m;
}

constexpr std::array<const char*, fileFailureCount> messages = makeMessages();

// Nothing longer or shorter than its line reaches the error box.
constexpr bool allFillTheirLine() {
    for (const char* m : messages) {
        if (m != nullptr && std::string_view(m).size() != messageLength) {
            return false;
        }
    }
    return true;
}
static_assert(allFillTheirLine());

// Silent, as the operations they end: seek, close; and the caller's own
// refusal, which the full-screen program never makes. A configuration file
// given for an executable and a file without a whole record block are
// named, or a refused patch would look like a done one.
constexpr bool silentAreTheseOnly() {
    for (std::size_t i = 1; i < messages.size(); ++i) {
        const auto f = static_cast<FileFailure>(i);
        const bool silent = f == FileFailure::seek || f == FileFailure::close || f == FileFailure::changeRefused;
        if ((messages[i] == nullptr) != silent) {
            return false;
        }
    }
    return true;
}
static_assert(silentAreTheseOnly());

}  // namespace

const char* screenMessage(FileFailure failure) { return messages[static_cast<std::size_t>(failure)]; }

}  // namespace kqv
