/*
 * Captures the debugger's break key. The window is pushed and the scan-code handler is installed.
 * Raw scan codes are then fed to the capture decoder until it has seen a make code or an extended
 * prefix, and the held shift keys are redrawn under the prompt from shiftState while it waits. The
 * captured combination is named into breakKeyText and stored in the workingRecord, unless it is
 * Enter with no shift held. The handler is then restored and the window popped;
 * resetBreakKeyCapture puts the items, the live text and the decoder back to their start.
 */
#include "screen/keys/break_key_capture.h"

#include <algorithm>
#include <iterator>

#include "core/keys/capture_decoder.h"
#include "core/record/record.h"
#include "platform/host/scan_codes.h"
#include "screen/items/binding.h"
#include "screen/ui/screen.h"

namespace kqv {

char liveShiftText[keyNameMax + 1] = {};

namespace {

constexpr ItemRec initialBreakKeyItems[] = {
    {0, 1, 1, 45, "Press break key combination, Enter to abort", nullptr, 0},
    endItem,
};
ItemRec breakKeyItems[std::size(initialBreakKeyItems)];

constexpr std::uint8_t enterMake = 0x1C;

// A non-zero make code, or the extended flag in shiftState, ends the wait.
bool keyCaptured() { return (shiftState & shiftFlag::extended) != 0 || lastMake != 0; }

void showLiveShift() {
    // Only the first keyNameMax characters are blanked, so the terminator at the end stays, and a
    // shorter name after a longer one leaves nothing behind.
    std::fill(liveShiftText, liveShiftText + keyNameMax, ' ');
    formatKeyName(shiftState, lastMake, seqEntryBytes(), liveShiftText);
    setOrigin(BreakKeyWindow.row, BreakKeyWindow.col);
    moveTo(3, 3);
    drawText(staticEntry, liveShiftText);
}

void storeBreakKey() {
    const BreakKeyState key = capturedBreakKey(shiftState, lastMake, seqEntry);
    workingRecord.setByte(rec::breakKeyShift, key.breakKeyShift);
    std::copy(key.breakKeyCode.begin(), key.breakKeyCode.end(), workingRecord.bytes.begin() + rec::breakKeyCode);
}

}  // namespace

WindowRec BreakKeyWindow{17, 7, 45, 5, breakKeyItems, nullptr};

void installKeyCaptureIsr() { platform::scanCodes().install(); }
void restoreKeyboardVector() { platform::scanCodes().restore(); }

void captureBreakKey() {
    if (!pushWindow(BreakKeyWindow)) {
        return;
    }
    installKeyCaptureIsr();
    // Both are cleared before the first byte, so a key left from an earlier capture cannot end
    // this one at once.
    lastMake = 0;
    shiftState = 0;
    // The key is tested after every byte that changes anything, before the
    // next byte is read: a key released at once is still seen pressed.
    while (!keyCaptured()) {
        showLiveShift();
        eventCount = 0;
        while (eventCount == 0) {
            keyCaptureIsr(readScanCode());
        }
    }

    // Enter with no shift held aborts, and nothing is named or stored. Enter with a shift key held
    // is taken as the break key.
    if (lastMake != enterMake || shiftState != 0) {
        *formatKeyName(shiftState, lastMake, seqEntryBytes(), breakKeyText) = 0;
        storeBreakKey();
    }
    restoreKeyboardVector();
    popWindow();
}

void resetBreakKeyCapture() {
    restoreItems(breakKeyItems, initialBreakKeyItems);
    BreakKeyWindow.current = nullptr;
    std::fill(liveShiftText, liveShiftText + keyNameMax, ' ');
    liveShiftText[keyNameMax] = 0;
    resetKeyCaptureDecoder();
}

}  // namespace kqv
