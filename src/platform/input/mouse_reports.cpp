// The terminal's mouse reports in the SGR form: ESC [ < button ; column ;
// row, then M for a press or m for a release.
#include "platform/input/key_decoder.h"

namespace kqv::platform {

namespace {

constexpr int motionBit = 32;
constexpr int wheelBit = 64;
constexpr int extraButtonBit = 128;

// Reads the three fields of a report after its '<'; false when the text
// is anything else.
bool readFields(const char* text, int length, int (&fields)[3]) {
    int n = 0;
    int value = 0;
    bool digits = false;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (value > 99999) {
                return false;
            }
            value = value * 10 + (c - '0');
            digits = true;
        } else if (c == ';' && digits && n < 2) {
            fields[n++] = value;
            value = 0;
            digits = false;
        } else {
            return false;
        }
    }
    if (!digits || n != 2) {
        return false;
    }
    fields[2] = value;
    return true;
}

std::uint8_t cellOf(int position) { return static_cast<std::uint8_t>(position > 256 ? 255 : position - 1); }

}  // namespace

void KeyDecoder::mouseReport(std::uint8_t final) {
    int f[3] = {};
    if (odd_ || alt_ || !readFields(seq_ + 1, len_ - 1, f) || f[1] < 1 || f[2] < 1) {
        return;
    }
    const int b = f[0];
    // Motion and the buttons past the third are never asked for.
    if ((b & (motionBit | extraButtonBit)) != 0) {
        return;
    }
    MouseEvent m;
    m.col = cellOf(f[1]);
    m.row = cellOf(f[2]);
    if ((b & wheelBit) != 0) {
        if (final != 'M' || (b & 3) > 1) {
            return;  // sideways, or the release some terminals send for a wheel step
        }
        m.action = (b & 3) == 0 ? MouseEvent::Action::wheelUp : MouseEvent::Action::wheelDown;
    } else {
        if ((b & 3) == 3) {
            return;
        }
        m.action = final == 'M' ? MouseEvent::Action::press : MouseEvent::Action::release;
        m.button = static_cast<MouseEvent::Button>(b & 3);
    }
    emitMouse(m);
}

}  // namespace kqv::platform
