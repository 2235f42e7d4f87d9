#pragma once
#include <cstdint>

namespace kqv::platform {

// What the terminal can show, and so how an attribute byte is drawn.
enum class ColourDepth : std::uint8_t {
    mono,         // no colours: reverse, bold and underline
    colours8,     // 8 colours; bright foregrounds bold, bright backgrounds dark
    colours16fg,  // 16 foreground colours, 8 background colours
    colours16,    // 16 colours in front and behind
    colours16all, // the same, and a pair for each colour on itself
};

// How one cell looks on the terminal. Colours are terminal colour numbers
// (ANSI order: 1 red, 4 blue; 8-15 the bright ones).
struct CellStyle {
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool bold = false;
    bool reverse = false;
    bool underline = false;
    bool dim = false;
    // Foreground and background are the same where the depth has no pair
    // for a colour on itself: a blank is drawn (fg then differs from bg, so
    // a colour pair exists).
    bool blank = false;
};

// The terminal colour number of PC colour 0-15 (PC order is BGR, ANSI RGB).
std::uint8_t pcToTerminalColour(std::uint8_t pc);

// The depth to use for a terminal with this many colours and colour pairs.
ColourDepth chooseColourDepth(int colours, int pairs);

// How attribute a (foreground in bits 0-3, background in bits 4-6, bit 7 a
// bright background) is drawn at this depth.
CellStyle cellStyle(std::uint8_t a, ColourDepth depth);

// Number of colour pairs the depth uses: one for each foreground and
// background that differ, with 8 colours one for each bold colour on
// itself but black, and with colours16all one for every combination.
int colourPairCount(ColourDepth depth);

// The colour pair (1 to colourPairCount) for a foreground and background of
// this depth, or 0 when the depth has no pair for them.
int colourPair(std::uint8_t fg, std::uint8_t bg, ColourDepth depth);

}  // namespace kqv::platform
