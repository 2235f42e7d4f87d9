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
constexpr std::uint8_t scrollLockMake = 0x46;
constexpr std::array<std::uint8_t, breakKeyCodeSize> breakSequence = {0xE0, 0x46, 0xE0, 0xC6};

bool keyCaptured() { return (shiftState & shiftFlag::extended) != 0 || lastMake != 0; }

void showLiveShift() {
    std::fill(liveShiftText, liveShiftText + keyNameMax, ' ');
    formatKeyName(shiftState, lastMake, seqEntryBytes(), liveShiftText);
    setOrigin(BreakKeyWindow.row, BreakKeyWindow.col);
    moveTo(3, 3);
    drawText(staticEntry, liveShiftText);
}

void storeBreakKey() {
    std::uint8_t* code = &workingRecord.bytes[rec::breakKeyCode];
    std::fill(code, code + breakKeyCodeSize, 0);
    workingRecord.setByte(rec::breakKeyShift, shiftState);
    if (shiftState & shiftFlag::extended) {
        if (seqEntry->sequence == breakSequence) {
            // Break is kept the way the debugger knows it: ScrollLock with Ctrl.
            workingRecord.setByte(rec::breakKeyShift,
                                  static_cast<std::uint8_t>(shiftState & ~shiftFlag::extended));
            code[0] = scrollLockMake;
        } else {
            for (std::size_t i = 0; i < breakKeyCodeSize && seqEntry->sequence[i] != 0; ++i) {
                code[i] = seqEntry->sequence[i];
            }
        }
    } else {
        code[0] = lastMake;
    }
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
