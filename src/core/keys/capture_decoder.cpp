/*
 * Decodes the keyboard's bytes one at a time for the break-key capture, keeping the shift keys
 * held, the last key pressed and a count of events in globals that the capture loop reads.
 * keyCaptureIsr sends plain bytes to decodeOrdinary. A leading prefix byte makes it walk
 * PrefixSeqTable through matchSequenceByte, which either completes an entry and runs its action or
 * gives up and decodes the byte as a plain code. capturedBreakKey turns the decoded state into a
 * BreakKeyState, and captureCanStore judges whether such a key may be stored.
 * resetKeyCaptureDecoder restores every global.
 */
#include "core/keys/capture_decoder.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace kqv {

// Only keyCaptureIsr sets sequenceState, when a prefix arrives; a completed or failed match
// returns it to normalState.
DecoderState decoderState = DecoderState::normalState;
const PrefixSeqEntry* seqEntry = nullptr;
std::uint16_t seqIndex = 0;
ShiftFlags shiftState = 0;
std::uint8_t lastMake = 0;
std::uint8_t eventCount = 0;

namespace {

constexpr std::uint8_t prefixE0 = 0xE0;
constexpr std::uint8_t prefixE1 = 0xE1;
// A sequence not finished after six bytes is dropped, which keeps seqIndex inside an entry's
// bytes.
constexpr std::uint16_t longestSequence = 6;
constexpr ShiftFlags leftShiftHeld = shiftFlag::leftShift | shiftFlag::shift;
constexpr ShiftFlags rightShiftHeld = shiftFlag::rightShift | shiftFlag::shift;
constexpr std::uint8_t enterMake = 0x1C;
constexpr std::uint8_t scrollLockMake = 0x46;
// Compared as a whole std::array, so an entry matches Break only when its trailing zero bytes
// match too.
constexpr std::array<std::uint8_t, breakKeyCodeSize> breakSequence = {0xE0, 0x46, 0xE0, 0xC6};

void countEvent() { ++eventCount; }

void clearShift(ShiftFlags bits) { shiftState = static_cast<ShiftFlags>(shiftState & ~bits); }

// A byte outside any sequence: a shift key's make or break code, or any
// other key's. A break code leaves no key pressed.
void decodeOrdinary(std::uint8_t b) {
    // Releasing either Shift also clears the common shift bit. Example: press left Shift, press
    // right Shift, release left: rightShift stays set without the shift bit, a state
    // captureCanStore accepts.
    switch (b) {
        case 0x1D: shiftState |= shiftFlag::ctrl; break;
        case 0x9D: clearShift(shiftFlag::ctrl); break;
        case 0x38: shiftState |= shiftFlag::alt; break;
        case 0xB8: clearShift(shiftFlag::alt); break;
        case 0x2A: shiftState |= leftShiftHeld; break;
        case 0xAA: clearShift(leftShiftHeld); break;
        case 0x36: shiftState |= rightShiftHeld; break;
        case 0xB6: clearShift(rightShiftHeld); break;
        default:
            // Cleared first so that a break code (80h and above) leaves no key pressed. A bare E0
            // returns before counting, so it is dropped without counting as an event.
            lastMake = 0;
            if (b == prefixE0) {
                return;
            }
            if (b < 0x80) {
                lastMake = b;
            }
            break;
    }
    countEvent();
}

// The earlier bytes of the sequence are dropped; the received one counts
// as a plain scan code, never as a new prefix.
void failMatch(std::uint8_t receivedByte) {
    // Back to normal state before decoding, so the received byte can never restart a sequence
    // here.
    decoderState = DecoderState::normalState;
    decodeOrdinary(receivedByte);
}

void performAction(std::uint8_t receivedByte) {
    // seqEntry is the entry that has just completed; passOn decodes its final byte as an ordinary
    // scan code.
    switch (seqEntry->action) {
        case SeqAction::setExtended:
            shiftState |= shiftFlag::extended;
            countEvent();
            break;
        case SeqAction::clearExtended:
            clearShift(shiftFlag::extended);
            countEvent();
            break;
        case SeqAction::passOn:
            decodeOrdinary(receivedByte);
            break;
        case SeqAction::ignore:
        case SeqAction::none:
            break;
    }
}

// Walks the table forward to the entry whose bytes so far equal the bytes
// received. The table is in ascending order and ends with an all-zero
// entry, so the walk stops there at the latest.
void matchSequenceByte(std::uint8_t receivedByte) {
    // The table is in ascending order, so once a table byte exceeds the received one, no later
    // entry can match and the walk fails.
    for (;;) {
        const std::uint8_t tableByte = seqEntry->sequence[seqIndex];
        if (tableByte == 0 || tableByte > receivedByte) {
            failMatch(receivedByte);
            return;
        }
        if (tableByte == receivedByte) {
            break;
        }
        ++seqEntry;
    }
    // A zero after the matched byte means the entry is complete. seqEntry stays on it for
    // seqEntryBytes and the capture, and the state returns to normal before the action runs.
    if (seqEntry->sequence[seqIndex + 1u] == 0) {
        decoderState = DecoderState::normalState;
        performAction(receivedByte);
        return;
    }
    if (++seqIndex == longestSequence) {
        failMatch(receivedByte);
    }
}

}  // namespace

void keyCaptureIsr(std::uint8_t receivedByte) {
    if (decoderState == DecoderState::normalState) {
        if (receivedByte != prefixE0 && receivedByte != prefixE1) {
            decodeOrdinary(receivedByte);
            return;
        }
        // Each sequence starts from the first table entry, and the prefix byte itself is compared
        // as byte 0.
        seqEntry = PrefixSeqTable.data();
        seqIndex = 0;
        decoderState = DecoderState::sequenceState;
    }
    matchSequenceByte(receivedByte);
}

const std::uint8_t* seqEntryBytes() {
    // Without an entry, the entry at index prefixSeqCount supplies the bytes, so callers always
    // get a valid pointer.
    return (seqEntry != nullptr ? *seqEntry : PrefixSeqTable[prefixSeqCount]).sequence.data();
}

BreakKeyState capturedBreakKey(ShiftFlags shift, std::uint8_t make, const PrefixSeqEntry* entry) {
    BreakKeyState key;
    key.breakKeyShift = shift;
    // Without the extended flag only the make code is stored and entry is never read, so it may be
    // null.
    if ((shift & shiftFlag::extended) == 0) {
        key.breakKeyCode[0] = make;
    } else if (entry->sequence == breakSequence) {
        // Break is kept the way the debugger knows it: ScrollLock with Ctrl.
        key.breakKeyShift = static_cast<ShiftFlags>(shift & ~shiftFlag::extended);
        // Break's extended flag is removed along with the sequence, so it reads back as a plain
        // key.
        key.breakKeyCode[0] = scrollLockMake;
    } else {
        key.breakKeyCode = entry->sequence;
    }
    return key;
}

bool captureCanStore(const BreakKeyState& key) {
    constexpr ShiftFlags shiftBits = shiftFlag::leftShift | shiftFlag::rightShift | shiftFlag::shift;
    // Shift patterns that decodeOrdinary can leave: none, left, right, both, or one side without
    // the common bit.
    constexpr ShiftFlags heldShifts[] = {0, leftShiftHeld, rightShiftHeld, leftShiftHeld | rightShiftHeld,
                                         shiftFlag::leftShift, shiftFlag::rightShift};
    const auto shift = static_cast<ShiftFlags>(key.breakKeyShift & shiftBits);
    // Anything but Shift, Ctrl and Alt must be either nothing or exactly the extended flag.
    const ShiftFlags other = key.breakKeyShift & ~(shiftBits | shiftFlag::ctrl | shiftFlag::alt);
    if (std::find(std::begin(heldShifts), std::end(heldShifts), shift) == std::end(heldShifts)) {
        return false;
    }
    const std::uint8_t* code = key.breakKeyCode.data();
    if (other == shiftFlag::extended) {
        // The whole field is the sequence, zeros after it included.
        const PrefixSeqEntry& entry = findPrefixSeq(code);
        // Equality with the whole field requires the bytes after the sequence to be zero.
        return entry.action == SeqAction::setExtended && entry.sequence != breakSequence &&
               entry.sequence == key.breakKeyCode;
    }
    const std::uint8_t make = code[0];
    const bool shiftKey = make == 0x1D || make == 0x2A || make == 0x36 || make == 0x38;
    // Enter with no shift bit at all cancels the capture, so it cannot be a break key.
    const bool cancels = make == enterMake && key.breakKeyShift == 0;
    // A plain key is one make code below 80h followed only by zeros.
    return other == 0 && make != 0 && make < 0x80 && !shiftKey && !cancels &&
           std::all_of(code + 1, code + breakKeyCodeSize, [](std::uint8_t b) { return b == 0; });
}

void resetKeyCaptureDecoder() {
    decoderState = DecoderState::normalState;
    seqEntry = nullptr;
    seqIndex = 0;
    shiftState = 0;
    lastMake = 0;
    eventCount = 0;
}

}  // namespace kqv
