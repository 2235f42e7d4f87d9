#pragma once
#include <cstdint>

#include "screen/ui/window.h"

namespace kqv {

// The 14 colour classes over the full-screen preview, and Reset Default Colours.
extern WindowRec ColoursWindow;

void openColoursPage();
void editColourClass();
void resetDefaultColours();

// Runs the colour picker on one Palette entry until Enter (keep the chosen
// attribute) or Esc (put back the one it started with).
void pickColour(std::uint8_t entry);

void resetColoursPage();

}  // namespace kqv
