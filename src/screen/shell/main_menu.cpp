/*
 * Builds the main menu. A constant list of entries, whose handlers open pages and dialogs or end
 * the program, is copied into a mutable array that MainWindow shows. coloursMenuItem gives
 * start-up the Colours entry by index so it can clear the selectable flag. resetMainMenu restores
 * the array from the list and clears the window's current item.
 */
#include "screen/shell/startup.h"

#include "screen/files/config_file.h"
#include "screen/keys/keys_window.h"
#include "screen/pages/colours_page.h"
#include "screen/pages/debugging_page.h"
#include "screen/pages/defaults_page.h"
#include "screen/pages/directory_page.h"
#include "screen/pages/screen_page.h"

namespace kqv {

namespace {

// exitProgram does not return, so choosing Quit ends the run here.
void quitHandler() { exitProgram(); }
void openDebuggingPage() { openWindow(DebuggingWindow); }
void openScreenPage() { openWindow(ScreenWindow); }
void openKeysWindow() { openWindow(KeysWindow); }
void openLoadWindow() { openWindow(LoadWindow); }
void openSaveWindow() { openWindow(SaveWindow); }
void openDefaultsWindow() { openWindow(DefaultsWindow); }

constexpr std::uint16_t sel = itemFlag::selectable;

// Each entry opens the page of its subsystem; entries whose page is not
// built yet have no handler, so Enter on them does nothing.
constexpr ItemRec initialMainItems[] = {
    {sel, 1, 1, 20, "Debugging   ", openDebuggingPage, 0},
    {sel, 1, 2, 20, "Screen      ", openScreenPage, 0},
    {sel, 1, 3, 20, "Colours     ", openColoursPage, 0},
    {sel, 1, 4, 20, "Keys        ", openKeysWindow, 0},
    {sel, 1, 5, 20, "Directory   ", openDirectoryPage, 0},
    {itemFlag::separator, 0, 6, 20, nullptr, nullptr, 0},
    {sel, 1, 7, 20, "Defaults    ", openDefaultsWindow, 0},
    {sel, 1, 8, 20, "Load        ", openLoadWindow, 0},
    {sel, 1, 9, 20, "Save        ", openSaveWindow, 0},
    {sel, 1, 10, 20, "Quit        ", quitHandler, 0},
    endItem,
};

// The count includes endItem, so the copy keeps the list's end marker.
constexpr std::size_t mainItemCount = std::size(initialMainItems);
ItemRec mainItems[mainItemCount];

}  // namespace

WindowRec MainWindow{0, 0, 12, 11, mainItems, nullptr};

// Index 2 is the Colours entry of initialMainItems, so reordering that list must keep this in
// step. The reference points into the mutable copy, so changes last until resetMainMenu.
ItemRec& coloursMenuItem() { return mainItems[2]; }

void resetMainMenu() {
    restoreItems(mainItems, initialMainItems);
    MainWindow.current = nullptr;
}

}  // namespace kqv
