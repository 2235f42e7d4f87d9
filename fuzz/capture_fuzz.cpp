// Scan-code bytes to the break-key decoder and the capture. The input's
// bytes go through the decoder one at a time, through the Linux console's
// filter, and as the keyboard's bytes of a whole capture; a key code from
// the input is made into a PC key stroke for the decoder. Checked: the
// decoder stays inside its table and sequence; every name fits its field
// and is terminated; a captured key is stored as the record's fields allow
// (a plain make code then zeros, or a known zero-terminated sequence) and
// names the same key when read back; the screen is as before the capture;
// the filter passes every byte of a stream without Pause as it is; a
// synthesised stroke (of a key code, or of a keypad key) is decoded as its
// key with its modifiers, all released at the end.
#include <algorithm>
#include <cstring>

#include "core/keys/capture_decoder.h"
#include "core/record/record.h"
#include "fuzz_support.h"
#include "platform/host/scan_codes.h"
#include "platform/input/console_scan_filter.h"
#include "platform/input/scan_synthesis.h"
#include "screen/items/binding.h"
#include "screen/keys/break_key_capture.h"
#include "screen/pages/all_settings.h"
#include "screen/shell/startup.h"
#include "screen/ui/screen.h"
#include "screen/ui/window.h"

using namespace kqv;
using kqv::fuzz::Bytes;

namespace {

// Plays the input's bytes as the keyboard's; running dry ends the run.
class PlayedScanCodes : public platform::ScanCodeSource {
public:
    const Bytes* bytes = nullptr;
    std::size_t pos = 0;
    bool installed = false;
    void install() override { installed = true; }
    std::uint8_t nextByte() override {
        FUZZ_CHECK(installed);
        if (pos == bytes->size()) {
            throw test::RunEnded{false};
        }
        return (*bytes)[pos++];
    }
    void restore() override { installed = false; }
};

constexpr ShiftFlags heldKeys = shiftFlag::ctrl | shiftFlag::alt | shiftFlag::leftShift |
                                shiftFlag::rightShift | shiftFlag::shift;

// A name as formatKeyName writes it stays within keyNameMax characters.
void checkName(ShiftFlags shift, std::uint8_t make, const std::uint8_t* sequence) {
    char name[keyNameMax + 8];
    std::memset(name, '#', sizeof name);
    const char* end = formatKeyName(shift, make, sequence, name);
    FUZZ_CHECK(end >= name && end <= name + keyNameMax);
    FUZZ_CHECK(std::all_of(name + keyNameMax, name + sizeof name, [](char c) { return c == '#'; }));
}

void checkDecoderState() {
    FUZZ_CHECK(seqIndex < breakKeyCodeSize);
    FUZZ_CHECK(seqEntry == nullptr ||
               (seqEntry >= PrefixSeqTable.data() && seqEntry <= &PrefixSeqTable[prefixSeqCount]));
    checkName(shiftState, lastMake, seqEntryBytes());
}

void decodeBytes(const Bytes& bytes) {
    resetKeyCaptureDecoder();
    for (std::uint8_t b : bytes) {
        keyCaptureIsr(b);
        checkDecoderState();
    }
}

void filterBytes(const Bytes& bytes) {
    platform::ConsoleScanFilter filter;
    Bytes out;
    for (std::uint8_t b : bytes) {
        filter.feed(b);
        while (filter.hasByte()) {
            out.push_back(filter.takeByte());
        }
    }
    if (std::find(bytes.begin(), bytes.end(), 0xE1) == bytes.end()) {
        FUZZ_CHECK(out == bytes);
    }
    decodeBytes(out);
}

// A key code's PC stroke, fed to the decoder: the key is seen with its
// modifiers while held, and nothing is held at the end.
// A key from the keypad is the keypad's own stroke, whatever its code.
void synthesised(KeyCode key, std::uint8_t held, platform::keys::PadKey pad) {
    platform::ScanScript script;
    if (!platform::synthesiseKey(key, script, held, pad)) {
        FUZZ_CHECK(script.count == 0);
        return;
    }
    const platform::PcStroke stroke =
        pad.make != 0 ? platform::PcStroke{pad.make, pad.grey, 0} : platform::pcStrokeOf(key);
    const std::uint8_t mods = stroke.mods | held;
    ShiftFlags wanted = 0;
    wanted |= (mods & platform::PcStroke::ctrl) != 0 ? shiftFlag::ctrl : 0;
    wanted |= (mods & platform::PcStroke::alt) != 0 ? shiftFlag::alt : 0;
    resetKeyCaptureDecoder();
    bool seen = false;
    for (std::uint8_t i = 0; i < script.count; ++i) {
        keyCaptureIsr(script.bytes[i]);
        checkDecoderState();
        const bool pressed = stroke.grey ? (shiftState & shiftFlag::extended) != 0 : lastMake == stroke.make;
        const bool shifted = (mods & platform::PcStroke::shift) == 0 || (shiftState & shiftFlag::shift) != 0;
        if (pressed && shifted && (shiftState & (shiftFlag::ctrl | shiftFlag::alt)) == wanted) {
            seen = true;
        }
    }
    FUZZ_CHECK(seen);
    FUZZ_CHECK((shiftState & heldKeys) == 0);
}

// One capture on the program's screen, as the Keys window starts it.
void capture(const Bytes& bytes) {
    static kqv::fuzz::PlayedConsole console;
    static test::FixedOwnPath ownPath;
    static PlayedScanCodes source;
    static const std::vector<std::uint16_t> noKeys;
    console.play(noKeys);
    source.bytes = &bytes;
    source.pos = 0;
    source.installed = false;
    platform::setConsole(console);
    platform::setOwnPath(ownPath);
    platform::setScanCodes(source);
    resetProgramState();
    startProgram(defaultRecord);
    const ConfigRecord before = workingRecord;
    const auto screen = video;
    try {
        captureBreakKey();
    } catch (const test::RunEnded&) {
        FUZZ_CHECK(liveShiftText[keyNameMax] == 0);
        return;  // the bytes ran out before a key was pressed
    }
    FUZZ_CHECK(!source.installed);
    FUZZ_CHECK(video == screen);
    FUZZ_CHECK(liveShiftText[keyNameMax] == 0);
    FUZZ_CHECK(std::memchr(breakKeyText, 0, sizeof breakKeyText) != nullptr);
    for (std::size_t i = 0; i < recordSize; ++i) {
        if (i != rec::breakKeyShift && (i < rec::breakKeyCode || i >= rec::breakKeyCode + breakKeyCodeSize)) {
            FUZZ_CHECK(workingRecord.byte(i) == before.byte(i));
        }
    }
    const std::uint8_t* code = &workingRecord.bytes[rec::breakKeyCode];
    if ((workingRecord.byte(rec::breakKeyShift) & shiftFlag::extended) != 0) {
        const auto zero = std::find(code, code + breakKeyCodeSize, 0);
        FUZZ_CHECK(zero != code + breakKeyCodeSize);
        FUZZ_CHECK(std::all_of(zero, code + breakKeyCodeSize, [](std::uint8_t b) { return b == 0; }));
        FUZZ_CHECK(&findPrefixSeq(code) != &PrefixSeqTable[prefixSeqCount]);
    } else {
        FUZZ_CHECK(std::all_of(code + 1, code + breakKeyCodeSize, [](std::uint8_t b) { return b == 0; }));
    }
    // Read back from the record, the stored key has the name just shown.
    // Break (E0 46 E0 C6) is stored as Ctrl+ScrollLock, which is named
    // "Break"; a keyboard sends it only with Ctrl held, and without Ctrl the
    // stored key reads as ScrollLock (left as it is).
    static constexpr std::uint8_t breakBytes[] = {0xE0, 0x46, 0xE0, 0xC6, 0};
    if (std::memcmp(seqEntryBytes(), breakBytes, sizeof breakBytes) == 0 &&
        (workingRecord.byte(rec::breakKeyShift) & (shiftFlag::extended | shiftFlag::ctrl)) == 0) {
        return;
    }
    char shown[sizeof breakKeyText];
    std::memcpy(shown, breakKeyText, sizeof shown);
    adoptRecord(workingRecord);
    FUZZ_CHECK(std::strcmp(shown, breakKeyText) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kqv::fuzz::Input in(data, size);
    const KeyCode key = in.word();
    const std::uint8_t heldAndPad = in.byte();
    const std::uint8_t held = heldAndPad & 7;
    // The byte's other bits pick a keypad key, or none.
    constexpr char padFinals[] = "jkmnoMpqrstuvwxyE";
    const std::size_t padIndex = heldAndPad >> 3;
    const platform::keys::PadKey pad = padIndex < sizeof padFinals - 1
                                           ? platform::keys::keypadScan(static_cast<std::uint8_t>(padFinals[padIndex]))
                                           : platform::keys::PadKey{};
    const Bytes bytes = in.rest();
    decodeBytes(bytes);
    filterBytes(bytes);
    synthesised(key, held, pad);
    capture(bytes);
    return 0;
}
