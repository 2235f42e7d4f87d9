// The terminal's mouse reports in the SGR form: ESC [ < button ; column ;
// row, then M for a press or m for a release.
#include "platform/input/key_decoder.h"

namespace kqv::platform {

namespace {

constexpr int motionBit = 32;
constexpr int wheelBit = 64;
constexpr int extraButtonBit = 128;

std::uint8_t cellOf(int position) { return static_cast<std::uint8_t>(position > 256 ? 255 : position - 1); }

}  // namespace

void KeyDecoder::mouseReport(std::uint8_t final) {
    // Three fields after the '<', the button's not empty, the cell's from 1.
    if (alt_ || !parseParams(1) || paramCount_ != 3 || seq_[1] == ';' || params_[1] < 1 || params_[2] < 1) {
        return;
    }
    const int b = params_[0];
    // Motion and the buttons past the third are never asked for.
    if ((b & (motionBit | extraButtonBit)) != 0) {
        return;
    }
    MouseEvent m;
    m.col = cellOf(params_[1]);
    m.row = cellOf(params_[2]);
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
