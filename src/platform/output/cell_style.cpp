#include "platform/output/cell_style.h"

#include <initializer_list>

namespace kqv::platform {

namespace {

int foregroundCount(ColourDepth d) { return d == ColourDepth::mono || d == ColourDepth::colours8 ? 8 : 16; }

int backgroundCount(ColourDepth d) { return d == ColourDepth::colours16 || d == ColourDepth::colours16all ? 16 : 8; }

CellStyle monoStyle(std::uint8_t a) {
    // As the monochrome adapter shows them: any background is reverse video,
    // a bright foreground is bold, foreground 1 on black underlined, and
    // black on black not shown at all.
    CellStyle s;
    const int fg = a & 0x07;
    const int bg = (a >> 4) & 0x07;
    s.reverse = bg != 0;
    s.bold = (a & 0x08) != 0;
    s.underline = bg == 0 && fg == 1;
    s.blank = bg == 0 && fg == 0;
    return s;
}

}  // namespace

std::uint8_t pcToTerminalColour(std::uint8_t pc) {
    // Swap the blue and red bits, keep green and brightness.
    return static_cast<std::uint8_t>((pc & 0x0A) | ((pc & 0x01) << 2) | ((pc & 0x04) >> 2));
}

ColourDepth chooseColourDepth(int colours, int pairs) {
    if (colours < 8) {
        return ColourDepth::mono;
    }
    // Pair 0 is the terminal's default colours and is never used.
    const int usable = pairs - 1;
    for (ColourDepth d :
         {ColourDepth::colours16all, ColourDepth::colours16, ColourDepth::colours16fg, ColourDepth::colours8}) {
        if (foregroundCount(d) <= colours && colourPairCount(d) <= usable) {
            return d;
        }
    }
    return ColourDepth::mono;
}

CellStyle cellStyle(std::uint8_t a, ColourDepth depth) {
    if (depth == ColourDepth::mono) {
        return monoStyle(a);
    }
    CellStyle s;
    std::uint8_t fg = a & 0x0F;
    std::uint8_t bg = a >> 4;
    if (foregroundCount(depth) < 16 && (fg & 0x08) != 0) {
        s.bold = true;
        fg &= 0x07;
    }
    if (backgroundCount(depth) < 16) {
        bg &= 0x07;
    }
    s.fg = pcToTerminalColour(fg);
    s.bg = pcToTerminalColour(bg);
    if (s.fg == s.bg && !s.bold) {
        if (depth != ColourDepth::colours16all) {
            s.blank = true;
            s.fg = s.bg == 7 ? 0 : 7;
        }
    } else if (s.fg == 0 && s.bg == 0) {
        // Dark grey on black with 8 colours: the 63 pairs such terminals
        // offer have no room for bold black on black; dim grey looks alike.
        s.fg = 7;
        s.bold = false;
        s.dim = true;
    }
    return s;
}

int colourPairCount(ColourDepth depth) {
    if (depth == ColourDepth::mono) {
        return 0;
    }
    if (depth == ColourDepth::colours8) {
        return 63;
    }
    if (depth == ColourDepth::colours16all) {
        return 256;
    }
    const int bgs = backgroundCount(depth);
    return foregroundCount(depth) * bgs - bgs;
}

int colourPair(std::uint8_t fg, std::uint8_t bg, ColourDepth depth) {
    const int fgs = foregroundCount(depth);
    if (depth == ColourDepth::mono || fg >= fgs || bg >= backgroundCount(depth)) {
        return 0;
    }
    if (depth == ColourDepth::colours8) {
        // Every combination but black on black: bold colours on themselves
        // are visible.
        return bg * 8 + fg;
    }
    if (depth == ColourDepth::colours16all) {
        return bg * 16 + fg + 1;
    }
    if (fg == bg) {
        return 0;
    }
    // Pairs in row order (background, then foreground), skipping the pairs
    // whose colours are the same: one for each earlier background, and one
    // more in this row when it lies before fg.
    const int index = bg * fgs + fg;
    const int skipped = bg + (bg < fg ? 1 : 0);
    return index - skipped + 1;
}

}  // namespace kqv::platform
