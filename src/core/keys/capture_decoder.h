#pragma once
#include <cstdint>

#include "core/keys/key_names.h"

namespace kqv {

// The scan-code decoder of the break-key capture. It is fed the keyboard's
// bytes one at a time and keeps the shift keys held and the last key
// pressed; the capture loop reads the result.

enum class DecoderState : std::uint8_t {
    normalState,    // single scan codes
    sequenceState,  // a prefixed sequence is being matched
};

extern DecoderState decoderState;
// The PrefixSeqTable entry being compared; after a complete match, the
// matched entry. nullptr until the first prefix arrives.
extern const PrefixSeqEntry* seqEntry;
// Position in seqEntry's bytes of the next byte to compare.
extern std::uint16_t seqIndex;
extern ShiftFlags shiftState;
// Make code of the last non-shift key decoded; 0 for none.
extern std::uint8_t lastMake;
// Counts everything that happened; wraps at 256.
extern std::uint8_t eventCount;

// Decodes one received byte.
void keyCaptureIsr(std::uint8_t receivedByte);

// The bytes of seqEntry, or an empty sequence while there is no entry.
const std::uint8_t* seqEntryBytes();

// Back to the state at program start.
void resetKeyCaptureDecoder();

// The break key the capture stores for a key taken with the shift keys
// held: the matched sequence for a prefixed key (Break as a plain 46h, its
// extended flag dropped), else the make code.
BreakKeyState capturedBreakKey(ShiftFlags shift, std::uint8_t make, const PrefixSeqEntry* entry);

// Whether the capture can store this break key, whatever bytes reach it:
// Ctrl and Alt in any combination, the Shift bits as the decoder leaves
// them (24h, 28h, 2Ch, 04h or 08h, or none), and either a make code
// 01h-7Fh that no shift key has (Enter only with a shift bit, as Enter
// alone cancels) or a named prefixed key other than Break (flag 10h set).
bool captureCanStore(const BreakKeyState& key);

}  // namespace kqv
