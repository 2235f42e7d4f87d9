/*
 * Wraps the file services in calls that, on failure, show ErrorWindow with a fixed message and
 * return false; closeFile, readSome and seekFromStart show nothing. showErrorBox puts the message
 * into the window's second item before opening the window, and resetFileAccess restores the items.
 */
#include "files/file_access.h"

#include <iterator>

namespace kqv {

// Each message has exactly messageLength characters, so all of them are the same length.
static_assert(sizeof openMessage == messageLength + 1);
static_assert(sizeof createMessage == messageLength + 1);
static_assert(sizeof readMessage == messageLength + 1);
static_assert(sizeof writeMessage == messageLength + 1);
static_assert(sizeof invalidCfgMessage == messageLength + 1);
static_assert(sizeof modifiedMessage == messageLength + 1);

namespace {

void closeErrorBox() { popWindow(); }

constexpr ItemRec initialErrorItems[] = {
    {0, 1, 1, 10, "         !! Error !!        ", nullptr, 0},
    {0, 1, 2, 10, nullptr, nullptr, 0},
    {itemFlag::selectable, 12, 5, 5, "  Ok  ", closeErrorBox, 0},
    endItem,
};
ItemRec errorItems[std::size(initialErrorItems)];
// This reference is bound once to the slot; resetFileAccess overwrites the element in place, so
// the reference stays valid.
ItemRec& messageItem = errorItems[1];

// The services are looked up at each call, so any set later by setFiles are used.
platform::Files& host() { return platform::files(); }

}  // namespace

WindowRec ErrorWindow{25, 8, 30, 7, errorItems, nullptr};

void showErrorBox(AttrText message) {
    messageItem.text = message;
    openWindow(ErrorWindow);
}

bool openFileForUpdate(const char* name, FileHandle& handle) {
    if (!host().openForUpdate(name, handle)) {
        showErrorBox(openMessage);
        return false;
    }
    return true;
}

bool createFile(const char* name, FileHandle& handle) {
    if (!host().create(name, handle)) {
        showErrorBox(createMessage);
        return false;
    }
    return true;
}

// A short read also fails, since the host reads fewer bytes only at the end of the file: reading
// past the end shows readMessage.
bool readExact(FileHandle handle, void* buffer, std::uint16_t count) {
    if (host().read(handle, buffer, count) != count) {
        showErrorBox(readMessage);
        return false;
    }
    return true;
}

bool writeExact(FileHandle handle, const void* buffer, std::uint16_t count) {
    if (host().write(handle, buffer, count) != count) {
        showErrorBox(writeMessage);
        return false;
    }
    return true;
}

bool closeFile(FileHandle handle) { return host().close(handle); }

// Unlike readExact, a short or empty read succeeds here; -1 or a count above the request fails and
// leaves got as it was.
bool readSome(FileHandle handle, void* buffer, std::uint16_t count, std::uint16_t& got) {
    const std::int32_t n = host().read(handle, buffer, count);
    if (n < 0 || n > count) {
        return false;
    }
    got = static_cast<std::uint16_t>(n);
    return true;
}

bool seekFromStart(FileHandle handle, std::uint32_t offset) { return host().seek(handle, offset); }

// A stamp that cannot be read is reported as a read error, and one that cannot be set (below) as a
// write error.
bool getFileStamp(FileHandle handle, FileStamp& stamp) {
    if (!host().getStamp(handle, stamp)) {
        showErrorBox(readMessage);
        return false;
    }
    return true;
}

bool setFileStamp(FileHandle handle, const FileStamp& stamp) {
    if (!host().setStamp(handle, stamp)) {
        showErrorBox(writeMessage);
        return false;
    }
    return true;
}

bool commitFile(FileHandle handle) {
    if (!host().commit(handle)) {
        showErrorBox(writeMessage);
        return false;
    }
    return true;
}

void resetFileAccess() {
    for (std::size_t i = 0; i < std::size(initialErrorItems); ++i) {
        errorItems[i] = initialErrorItems[i];
    }
    ErrorWindow.current = nullptr;
}

}  // namespace kqv
