#pragma once
#include <cstddef>
#include <cstdint>

#include "core/record/record.h"
#include "screen/ui/window.h"

namespace kqv {

extern WindowRec MainWindow;

// The main menu's Colours entry, which monochrome output makes unselectable.
ItemRec& coloursMenuItem();
void resetMainMenu();

// The program's own directory, its separator last, into destination
// (ownPathSize): empty when the program's path has none. False when the
// directory is too long to hold.
bool findOwnDirectory(char* destination);
void setUpVideo();
[[noreturn]] void exitProgram();

// What the command line gives the full-screen program: a configuration file
// to load at start (it also becomes the name the Load and Save windows
// offer) and the executable "Modify KQV.EXE" offers. nullptr for none.
void setStartFiles(const char* file, const char* exe);
// False when a name is too long for the field that offers it.
bool startFilesFit(const char* file, const char* exe);

// Start-up up to the main menu's first key: the executable name "Modify
// KQV.EXE" offers, the video set-up, `initial` adopted as the working record
// and every setting shown, the main menu pushed.
void startProgram(const ConfigRecord& initial);

// The whole run: start-up from the default record, the file named at start,
// the main menu loop, the end. Does not return.
[[noreturn]] void runProgram();

// Puts every piece of program state back to how it is before start-up.
void resetProgramState();

}  // namespace kqv
