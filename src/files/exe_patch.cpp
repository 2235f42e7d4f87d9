/*
 * Writes the working record into an executable in place. Accepting a name in ExeNameWindow runs
 * patchExecutable. It has scanExecutable read the file once through the byte reader, find the
 * signature, and check a CRC over every byte except the record's tail after the signature and the
 * stored CRC word. Only when that CRC matches is the record written at the signature and the
 * file's times put back. recordOffset and storedCrc carry the scan's findings to the write, and
 * resetPatch clears them.
 */
#include "files/exe_patch.h"

#include <cstring>
#include <iterator>

#include "config/record.h"
#include "files/byte_reader.h"
#include "files/crc16.h"
#include "files/file_access.h"
#include "shell/strings.h"
#include "ui/editor.h"

namespace kqv {

char exeNameField[exePathSize] = {};
std::uint32_t recordOffset = 0;
std::uint16_t storedCrc = 0;
platform::FileStamp exeStamp{};

namespace {

// Bytes of the block after the signature that the CRC does not cover and
// that precede the CRC word: the rest of the record.
constexpr std::size_t recordTail = recordSize - rec::signatureSize;

// Starting items; resetPatch copies them into exeNameItems, the copy the window works on.
constexpr ItemRec initialExeNameItems[] = {
    {0, 1, 1, 60, "Enter the name of the KQV.EXE file to save:", nullptr, 0},
    {itemFlag::selectable | itemFlag::autoRun, 1, 3, 60, exeNameField, patchExecutable, 0},
    endItem,
};
ItemRec exeNameItems[std::size(initialExeNameItems)];

}  // namespace

WindowRec ExeNameWindow{14, 11, 60, 5, exeNameItems, nullptr};

void openExeNameWindow() { openWindow(ExeNameWindow); }

bool scanExecutable(std::uint16_t& crc) {
    std::uint16_t value = 0;
    std::size_t match = 0;
    std::uint8_t byte = 0;
    for (;;) {
        if (!readerNextByte(byte)) {
            return false;
        }
        value = crc16Update(value, byte);
        // A byte that breaks a partial match is not tried as a new start.
        if (byte == static_cast<std::uint8_t>(rec::signatureText[match])) {
            if (++match == rec::signatureSize) {
                break;
            }
        } else {
            match = 0;
        }
    }
    // Backing up by the signature's length makes recordOffset the signature's first byte, so the
    // write puts the record's first byte there.
    recordOffset = readerPosition() - rec::signatureSize;
    for (std::size_t i = 0; i < recordTail; ++i) {
        if (!readerNextByte(byte)) {
            return false;
        }
    }
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    if (!readerNextByte(low) || !readerNextByte(high)) {
        return false;
    }
    // The stored CRC comes low byte first: bytes 0x34 then 0x12 give 0x1234. It lies after the
    // record, so writing the record never changes it.
    storedCrc = static_cast<std::uint16_t>(low | (high << 8));
    while (readerNextByte(byte)) {
        value = crc16Update(value, byte);
    }
    crc = value;
    return true;
}

void patchExecutable() {
    if (!editLine(exePath)) {
        popWindow();
        return;
    }
    copyString(editBuffer, exeNameField);
    storeChecksum(workingRecord);
    FileHandle handle = platform::noFile;
    if (!openFileForUpdate(exeNameField, handle)) {
        return;
    }
    // The times are read before anything is written, so setFileStamp can set them back to what
    // they were.
    if (!getFileStamp(handle, exeStamp)) {
        closeFile(handle);
        return;
    }
    readerStart(handle);
    std::uint16_t crc = 0;
    if (!scanExecutable(crc)) {
        closeFile(handle);
        return;
    }
    // A mismatch means the bytes outside the record no longer give the stored CRC, and nothing is
    // written.
    if (crc != storedCrc) {
        showErrorBox(modifiedMessage);
        closeFile(handle);
        return;
    }
    if (!seekFromStart(handle, recordOffset) ||
        !writeExact(handle, workingRecord.bytes.data(), recordSize) ||
        !setFileStamp(handle, exeStamp)) {
        closeFile(handle);
        return;
    }
    closeFile(handle);
    popWindow();
    popWindow();
}

void resetPatch() {
    for (std::size_t i = 0; i < std::size(initialExeNameItems); ++i) {
        exeNameItems[i] = initialExeNameItems[i];
    }
    ExeNameWindow.current = nullptr;
    std::memset(exeNameField, 0, sizeof exeNameField);
    recordOffset = 0;
    storedCrc = 0;
    exeStamp = platform::FileStamp{};
    resetByteReader();
}

}  // namespace kqv
