#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/window.h"

namespace kqv {

constexpr std::size_t exePathSize = 128;
constexpr char exeName[] = "KQV.EXE";

// The utility's own directory followed by "KQV.EXE".
extern char exePath[exePathSize];

extern WindowRec MainWindow;

// The main menu's Colours entry, which monochrome output makes unselectable.
ItemRec& coloursMenuItem();
void resetMainMenu();

void findOwnDirectory(char* destination);
void setUpVideo();
[[noreturn]] void exitProgram();

// The whole run: start-up, the main menu loop, the end. Does not return.
[[noreturn]] void runProgram();

// Puts every piece of program state back to how it is before start-up.
void resetProgramState();

}  // namespace kqv
